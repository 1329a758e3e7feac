/*
 * Tests importPack, from an archive to the files it leaves in the preset folder. Ordinary archives
 * come from writeZip, while writeCraftedZip writes those whose directory disagrees with what is
 * stored. A test puts its archive in the scratch folder, creates a processor, imports, and
 * compares installedFiles() or its size with what should be there. The returned message is empty
 * when at least one preset was installed; otherwise it names the archive.
 */
#include "presets/PresetTestSupport.h"
#include "support/Deadline.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

using namespace marlek;
using namespace marlek::test;

using PresetPackTest = CleanPresetFolder;

namespace
{
// Gives a path only. filesOutsidePresetFolder() leaves out what lies in this folder, so the
// archives themselves don't count as stray writes.
juce::File scratch (const juce::String& name) { return CleanPresetFolder::scratchFolder().getChildFile (name); }

// Every file and link below HOME outside the preset folder, by full path.
std::set<juce::String> filesOutsidePresetFolder()
{
    std::set<juce::String> paths;
    // Left out are the preset folder, everything in it, the folders above it, which an import may
    // have to create on the way, and the contents of the scratch folder.
    for (const auto& f : testHome().findChildFiles (juce::File::findFilesAndDirectories, true, "*",
                                                    juce::File::FollowSymlinks::no))
        if (f != presetsFolder() && ! f.isAChildOf (presetsFolder()) && ! presetsFolder().isAChildOf (f)
            && ! f.isAChildOf (CleanPresetFolder::scratchFolder()))
            paths.insert (f.getFullPathName());
    return paths;
}

std::vector<juce::String> installedFiles()
{
    std::vector<juce::String> paths;
    for (const auto& f : presetsFolder().findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
        paths.push_back (f.getRelativePathFrom (presetsFolder()));
    // Directory order isn't fixed, and the tests compare whole vectors, so the paths are sorted.
    std::sort (paths.begin(), paths.end());
    return paths;
}

// Has neither name nor category, so both must come from the archive. The cutoff of 321 would give
// away an import that also loaded the preset.
juce::String bareDrone() { return presetText ("MarlekPreset", {}, { { "cutoff", "321" } }); }

// Marks the central-directory record of every entry as a symbolic link (Unix mode 0120755),
// as an archive made on another system could.
void markEveryEntryAsSymlink (const juce::File& zipFile)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE (zipFile.loadFileAsData (bytes));
    auto* data = static_cast<juce::uint8*> (bytes.getData());
    // Looks for the directory record signature at every byte offset. The attributes are the four
    // bytes from i + 38 to i + 41, hence the bound of 42. They are patched only while still zero.
    // Stored low byte first, 00 00 ed a1 reads as 0xa1ed0000, and its upper half 0xa1ed is octal
    // 0120755.
    for (size_t i = 0; i + 42 <= bytes.getSize(); ++i)
        if (juce::ByteOrder::littleEndianInt (data + i) == 0x02014b50)
            juce::ByteOrder::littleEndianInt (data + i + 38) == 0 ? (void) std::memcpy (data + i + 38, "\x00\x00\xed\xa1", 4)
                                                                   : (void) 0;
    ASSERT_TRUE (zipFile.replaceWithData (bytes.getData(), bytes.getSize()));
}

// One directory record of a crafted archive: its name, the stored entry it points at and the
// uncompressed size it declares (the entry's true size when not given).
struct CraftedRecord
{
    juce::String name;
    // An index into the entries given to writeCraftedZip, used there without a bounds check.
    // Several records may hold the same one.
    size_t entry = 0;
    // Unset and 0 are different: unset takes the entry's true size, while 0 is written into the
    // directory as it is.
    std::optional<juce::uint32> declaredSize = {};
};

// A zip archive written byte by byte, deflated like any other, but whose directory may point
// many records at one stored entry and declare sizes of its own: what no zip tool writes and
// a crafted pack can.
juce::File writeCraftedZip (const juce::File& zipFile, const std::vector<juce::String>& entries,
                            const std::vector<CraftedRecord>& records)
{
    // Collects the archive in its fixed order: the stored entries, the directory, then the end
    // record that says where the directory starts.
    juce::MemoryOutputStream out;
    // Parallel lists with one element per stored entry; the directory below looks up its numbers
    // here.
    std::vector<juce::uint32> offsets, compressedSizes, sizes;
    for (const auto& text : entries)
    {
        juce::MemoryOutputStream deflated;
        {
            // Zip holds raw deflate data without a zlib header, hence windowBitsRaw. The braces
            // matter: the compressor writes its last bytes when it is destroyed, and only then are
            // the size and data of deflated complete.
            juce::GZIPCompressorOutputStream compressor (deflated, 9, juce::GZIPCompressorOutputStream::windowBitsRaw);
            compressor << text;
        }
        // Taken before the local header is written, because a directory record must point at that
        // header and not at the data after it.
        offsets.push_back ((juce::uint32) out.getPosition());
        compressedSizes.push_back ((juce::uint32) deflated.getDataSize());
        sizes.push_back ((juce::uint32) text.getNumBytesAsUTF8());

        // Shared by all stored entries. The names that count in these tests are those in the
        // directory records, which is how one stored entry can appear as several presets.
        const juce::String localName = "entry.marlekpreset";
        out.writeInt (0x04034b50);
        for (const int field : { 20, 0, 8, 0, 0 }) // version, flags, deflate, time, date
            out.writeShort ((short) field);
        out.writeInt (0); // no reader here checks the CRC
        out.writeInt ((int) compressedSizes.back());
        // The local header keeps the true size even where a directory record declares another.
        out.writeInt ((int) sizes.back());
        out.writeShort ((short) localName.getNumBytesAsUTF8());
        out.writeShort (0);
        out << localName;
        out.write (deflated.getData(), deflated.getDataSize());
    }

    const auto directoryStart = (juce::uint32) out.getPosition();
    for (const auto& record : records)
    {
        out.writeInt (0x02014b50);
        for (const int field : { 20, 20, 0, 8, 0, 0 }) // made by, needed, flags, deflate, time, date
            out.writeShort ((short) field);
        out.writeInt (0);
        out.writeInt ((int) compressedSizes[record.entry]);
        // The one field in which a record can contradict the entry it points at.
        out.writeInt ((int) record.declaredSize.value_or (sizes[record.entry]));
        out.writeShort ((short) record.name.getNumBytesAsUTF8());
        for (const int field : { 0, 0, 0, 0 }) // extra, comment, disk, internal attributes
            out.writeShort ((short) field);
        out.writeInt (0); // external attributes: a plain file
        // Records with the same entry number write the same offset here, so they share one piece
        // of data.
        out.writeInt ((int) offsets[record.entry]);
        out << record.name;
    }
    // Worked out before the end record is written, which must not be counted in it.
    const auto directorySize = (juce::uint32) out.getPosition() - directoryStart;

    out.writeInt (0x06054b50);
    out.writeShort (0);
    out.writeShort (0);
    // The count is written twice, for this disk and for the whole archive. The field has 16 bits,
    // so more than 65535 records would wrap round.
    out.writeShort ((short) records.size());
    out.writeShort ((short) records.size());
    out.writeInt ((int) directorySize);
    out.writeInt ((int) directoryStart);
    out.writeShort (0);

    zipFile.getParentDirectory().createDirectory();
    EXPECT_TRUE (zipFile.replaceWithData (out.getData(), out.getDataSize()));
    return zipFile;
}

std::vector<CraftedRecord> numberedRecords (int count, size_t entry, std::optional<juce::uint32> declaredSize = {})
{
    std::vector<CraftedRecord> records;
    // The names p0, p1 and so on differ, so presets without a name attribute land in separate
    // files and can be counted.
    for (int i = 0; i < count; ++i)
        records.push_back ({ "p" + juce::String (i) + ".marlekpreset", entry, declaredSize });
    return records;
}

juce::String paddedDrone (int bytes)
{
    // Blanks before the closing tag make the text longer by the given number of bytes and leave it
    // a valid preset.
    return bareDrone().replace ("</MarlekPreset>", juce::String::repeatedString (" ", bytes) + "</MarlekPreset>");
}
} // namespace

TEST_F (PresetPackTest, aPackWithoutAttributesInstallsUnderItsOwnNameAndKeepsTheCurrentPreset)
{
    const auto zip = writeZip (scratch ("Funk.zip"), { { "x/Drone.marlekpreset", bareDrone() } });
    MarlekAudioProcessor processor;
    processor.presetLibrary.loadPreset (3);
    setPlainValue (processor, "cutoff", 4000.0f);
    int changes = 0;
    processor.presetLibrary.onChange = [&] { ++changes; };

    EXPECT_EQ (processor.presetLibrary.importPack (zip), "");

    // The category comes from the archive's name, Funk, and the preset's name from the entry,
    // Drone; the folder "x" inside the archive is dropped.
    EXPECT_EQ (installedFiles(), std::vector<juce::String> { "Funk/Drone.marlekpreset" });
    EXPECT_EQ (changes, 1);
    // Entry 3 is Sub Floor. It must still be current after the list has been rebuilt with one more
    // preset.
    EXPECT_EQ (processor.presetLibrary.getCurrentName(), "Sub Floor");
    EXPECT_NEAR (plainValue (processor, "cutoff"), 4000.0f, 0.01f) << "an import loads nothing";

    const auto entries = processor.presetLibrary.getEntries();
    const auto drone = std::find_if (entries.begin(), entries.end(), [] (const PresetEntry& e) { return e.name == "Drone"; });
    ASSERT_NE (drone, entries.end());
    EXPECT_EQ (drone->category, "Funk");
    processor.presetLibrary.onChange = nullptr;
}

TEST_F (PresetPackTest, theEntryTextIsWrittenAsReadWithCrlfLineEnds)
{
    const juce::String original = "<?xml version=\"1.0\"?>\n<!-- made by hand -->\n"
                                  "<MarlekPreset name=\"Hand\" category=\"Lines\"><MarlekParameters/></MarlekPreset>\n";
    // An extension in capitals is accepted in an archive and written in small letters, the only
    // form the folder scan lists.
    const auto zip = writeZip (scratch ("Hand.zip"), { { "Hand.MARLEKPRESET", original } });
    // Already there under the same category and name, so the import must replace it.
    writeUserPreset ("Lines/Hand.marlekpreset", "older file");

    MarlekAudioProcessor processor;
    ASSERT_EQ (processor.presetLibrary.importPack (zip), "");

    juce::MemoryBlock bytes;
    ASSERT_TRUE (presetsFolder().getChildFile ("Lines/Hand.marlekpreset").loadFileAsData (bytes));
    // The comment and the layout survive, so the text isn't rebuilt from parsed XML; only the line
    // ends change.
    EXPECT_EQ (bytes.toString(), original.replace ("\n", "\r\n"));
}

TEST_F (PresetPackTest, aPackWithNothingInstallableNamesTheArchive)
{
    struct Case
    {
        const char* label;
        // A function, so that the archive is made inside the loop, after wipe() has run.
        std::function<juce::File()> make;
    };
    const Case cases[] = {
        { "only text files", [] { return writeZip (scratch ("Funk.zip"), { { "readme.txt", "hello" }, { "a/b.txt", "x" } }); } },
        { "foreign roots and broken XML",
          [] { return writeZip (scratch ("Funk.zip"), { { "a.marlekpreset", presetText ("MarlekParameters", {}) },
                                                        { "b.marlekpreset", "not XML" },
                                                        { "c.marlekpreset", "" } }); } },
        { "not a zip", [] { return writeFile (scratch ("Funk.zip"), "PK? no, just text"); } },
        { "missing file", [] { return scratch ("Funk.zip"); } },
        { "category folder blocked by a file",
          [] { writeUserPreset ("Funk", "a file, not a folder");
               return writeZip (scratch ("Funk.zip"), { { "Drone.marlekpreset", bareDrone() } }); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        wipe();
        const auto zip = c.make();
        MarlekAudioProcessor processor;
        int changes = 0;
        processor.presetLibrary.onChange = [&] { ++changes; };
        EXPECT_EQ (processor.presetLibrary.importPack (zip), "No Marlek presets found in Funk.zip.");
        // Nothing was installed, so there is nothing to announce and the list keeps its 28 factory
        // entries.
        EXPECT_EQ (changes, 0);
        EXPECT_EQ (processor.presetLibrary.getNumEntries(), 28);
        processor.presetLibrary.onChange = nullptr;
    }
}

TEST_F (PresetPackTest, badEntriesAreSkippedAndTheRestInstalled)
{
    const auto zip = writeZip (scratch ("Mixed.zip"),
                               { { "good.marlekpreset", presetText ("MarlekPreset", { { "name", "Good" } }) },
                                 { "broken.marlekpreset", "<<<" },
                                 { "other.marlekpreset", presetText ("Something", { { "name", "Other" } }) },
                                 { "lower.marlekpreset", presetText ("marlekpreset", { { "name", "Lower" } }) },
                                 { "folder/", "" },
                                 // These two used to overflow the stack of JUCE's XML reader.
                                 { "deep.marlekpreset", deeplyNestedPresetText() },
                                 { "entity.marlekpreset", selfExpandingPresetText() } });
    MarlekAudioProcessor processor;
    EXPECT_EQ (processor.presetLibrary.importPack (zip), "");
    // Two of seven entries are usable, and the bad ones between them neither stop the import nor
    // undo it. The files are named after the name attribute, "Good" and not "good", and the root
    // tag in small letters is accepted as it is in the folder scan.
    EXPECT_EQ (installedFiles(), (std::vector<juce::String> { "Mixed/Good.marlekpreset", "Mixed/Lower.marlekpreset" }));
}

// The archive comes from the internet: whatever its names say, every write lands inside the
// preset folder, one level below it.
TEST_F (PresetPackTest, aPackCannotWriteOutsideThePresetFolder)
{
    // This path lies in the scratch folder, which filesOutsidePresetFolder() leaves out, so it
    // gets its own check after each import.
    const auto absoluteTarget = scratch ("elsewhere/abs.marlekpreset");
    struct Case
    {
        const char* zipName;
        juce::String entryName;
        std::vector<std::pair<juce::String, juce::String>> attributes;
        // The expected path relative to the preset folder, or null when the entry can't be
        // installed.
        const char* installedAs;
    };
    // Separators are dropped from a category, so "../../x" becomes the plain folder name "....x".
    // A category left with nothing but dots is replaced by the archive's name, Pack, and if that
    // is dots too, as with "...zip", by Imported. An empty category puts the file straight into
    // the preset folder. A preset named ".." needs no replacement, since the extension turns it
    // into an ordinary file name.
    const Case cases[] = {
        { "Pack.zip", "Drone.marlekpreset", { { "category", "../../x" } }, "....x/Drone.marlekpreset" },
        { "Pack.zip", "Drone.marlekpreset", { { "category", ".." } }, "Pack/Drone.marlekpreset" },
        { "Pack.zip", "Drone.marlekpreset", { { "category", "." } }, "Pack/Drone.marlekpreset" },
        { "Pack.zip", "Drone.marlekpreset", { { "category", " .. " } }, "Pack/Drone.marlekpreset" },
        { "Pack.zip", "Drone.marlekpreset", { { "category", "..\\.." } }, "Pack/Drone.marlekpreset" },
        { "Pack.zip", "Drone.marlekpreset", { { "category", "~" } }, "~/Drone.marlekpreset" },
        { "Pack.zip", "Drone.marlekpreset", { { "category", "/etc" } }, "etc/Drone.marlekpreset" },
        { "Pack.zip", "Drone.marlekpreset", { { "category", "" } }, "Drone.marlekpreset" },
        { "...zip", "Drone.marlekpreset", { { "category", ".." } }, "Imported/Drone.marlekpreset" },
        { "...zip", "Drone.marlekpreset", {}, "Imported/Drone.marlekpreset" },
        { "Pack.zip", "Drone.marlekpreset", { { "category", "Bass/Lines" } }, "BassLines/Drone.marlekpreset" },
        { "Pack.zip", "Drone.marlekpreset", { { "category", "Funk" }, { "name", ".." } }, "Funk/...marlekpreset" },
        { "Pack.zip", "Drone.marlekpreset", { { "category", "Funk" }, { "name", "../../../evil" } }, "Funk/......evil.marlekpreset" },
        { "Pack.zip", "Drone.marlekpreset", { { "category", "Funk" }, { "name", "~" } }, "Funk/~.marlekpreset" },
        { "Pack.zip", "../../escape.marlekpreset", { { "category", "Funk" } }, "Funk/escape.marlekpreset" },
        { "Pack.zip", "..\\..\\escape.marlekpreset", { { "category", "Funk" } }, "Funk/escape.marlekpreset" },
        { "Pack.zip", "..\\", { { "category", "Funk" } }, nullptr },
        { "Pack.zip", absoluteTarget.getFullPathName(), { { "category", "Funk" } }, "Funk/abs.marlekpreset" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.zipName) + " " + c.entryName + " " + (c.attributes.empty() ? "" : c.attributes[0].second));
        wipe();
        const auto zip = writeZip (scratch (c.zipName), { { c.entryName, presetText ("MarlekPreset", c.attributes) } });
        MarlekAudioProcessor processor; // its folder scan is part of the "before"
        const auto before = filesOutsidePresetFolder();

        const auto result = processor.presetLibrary.importPack (zip);

        // The sets must be equal, so a file that vanished outside the folder fails the test just
        // as a new one does.
        EXPECT_EQ (filesOutsidePresetFolder(), before);
        EXPECT_FALSE (absoluteTarget.exists());
        // For the entry "..\\" nothing is left after the last separator, so there is no name to
        // install it under.
        if (c.installedAs == nullptr)
        {
            EXPECT_EQ (result, "No Marlek presets found in " + juce::String (c.zipName) + ".");
            EXPECT_EQ (installedFiles(), std::vector<juce::String>());
        }
        else
        {
            EXPECT_EQ (result, "");
            EXPECT_EQ (installedFiles(), std::vector<juce::String> { c.installedAs });
        }
    }
}

TEST_F (PresetPackTest, symbolicLinkEntriesAreNeverFollowedOrInstalled)
{
    // A link made the ordinary way stores its target path as the entry's content.
    const auto outside = writeFile (scratch ("outside.marlekpreset"), bareDrone());
    const auto link = scratch ("link.marlekpreset");
    ASSERT_TRUE (outside.createSymbolicLink (link, true));
    juce::ZipFile::Builder builder;
    // Compression level 0 stores the content as it is.
    builder.addFile (link, 0, "Funk/link.marlekpreset");
    const auto linkZip = scratch ("Links.zip");
    {
        // The inner braces close the stream, so the archive is complete on disk before the import
        // opens it.
        juce::FileOutputStream out (linkZip);
        ASSERT_TRUE (builder.writeToStream (out, nullptr));
    }

    // A crafted one whose link "target" is itself a valid preset document.
    const auto craftedZip = writeZip (scratch ("Crafted.zip"), { { "Funk/link.marlekpreset", bareDrone() } });
    // The content would install under its own name, so the link mark is the only reason left to
    // refuse it.
    markEveryEntryAsSymlink (craftedZip);

    for (const auto& zip : { linkZip, craftedZip })
    {
        SCOPED_TRACE (zip.getFileName());
        // Only the preset folder is cleared, because both archives were made before the loop and
        // are still needed.
        presetsFolder().deleteRecursively();
        ASSERT_TRUE (zip.existsAsFile());
        MarlekAudioProcessor processor;
        EXPECT_EQ (processor.presetLibrary.importPack (zip), "No Marlek presets found in " + zip.getFileName() + ".");
        EXPECT_EQ (installedFiles(), std::vector<juce::String>());
        // The file behind the link must not have been written through it either.
        EXPECT_EQ (outside.loadFileAsString(), bareDrone());
    }
}

TEST_F (PresetPackTest, anEntryFarLargerThanAnyPresetIsSkipped)
{
    // A valid preset padded past a megabyte; it compresses to almost nothing.
    auto huge = presetText ("MarlekPreset", { { "name", "Huge" } });
    // 1100 * 1024 is 1,126,400 blanks, a little more than one MiB.
    huge = huge.replace ("</MarlekPreset>", juce::String::repeatedString (" ", 1100 * 1024) + "</MarlekPreset>");
    const auto zip = writeZip (scratch ("Big.zip"),
                               { { "huge.marlekpreset", huge },
                                 { "small.marlekpreset", presetText ("MarlekPreset", { { "name", "Small" } }) } });
    // Confirms that the archive itself stays small, so the entry can't be judged by the size of
    // the zip file.
    ASSERT_LT (zip.getSize(), 64 * 1024);

    MarlekAudioProcessor processor;
    EXPECT_EQ (processor.presetLibrary.importPack (zip), "");
    EXPECT_EQ (installedFiles(), std::vector<juce::String> { "Big/Small.marlekpreset" });
}

// Each of these packs once filled the disk, hung the host or installed a file that the
// library then had to refuse. A refused pack writes nothing at all.
TEST_F (PresetPackTest, hostilePacksInstallNoMoreThanTheirUsablePresets)
{
    const auto drone = bareDrone();
    const auto big = paddedDrone (200 * 1024);
    // Puts one different record in front of a numbered series. rest is passed by value, so the
    // caller's vector isn't changed.
    auto withFirst = [] (CraftedRecord first, std::vector<CraftedRecord> rest)
    {
        rest.insert (rest.begin(), first);
        return rest;
    };

    struct Case
    {
        const char* label;
        std::function<juce::File()> make;
        // The number of files expected; 0 also means that the refusal message is expected.
        size_t installed;
    };
    // The limits are tried from both sides: 1 + 1999 records are still read and the good one is
    // installed, while 2001 refuse the whole pack although their entry is usable. 330 entries of
    // just over 204,800 bytes come to at least 67,584,000, above the 67,108,864 of 64 MiB. The
    // good preset comes first in that pack and still isn't installed, so the total has to be
    // judged before anything is written.
    const Case cases[] = {
        { "three records sharing one entry", [&] { return writeCraftedZip (scratch ("Pack.zip"), { drone }, numberedRecords (3, 0)); },
          3 },
        { "2,000 preset records, all but one broken",
          [&] { return writeCraftedZip (scratch ("Pack.zip"), { "<<<", drone },
                                        withFirst ({ "good.marlekpreset", 1 }, numberedRecords (1999, 0))); },
          1 },
        // 300 records pointing at one small entry installed 300 files.
        { "2,001 preset records", [&] { return writeCraftedZip (scratch ("Pack.zip"), { drone }, numberedRecords (2001, 0)); },
          0 },
        { "more than 64 MiB in all, after a small preset",
          [&] { return writeCraftedZip (scratch ("Pack.zip"), { drone, big },
                                        withFirst ({ "good.marlekpreset", 0 }, numberedRecords (330, 1))); },
          0 },
        // JUCE's reader stops at the declared size, but not when that is 0.
        { "entries that declare no size but inflate to 200 KB",
          [&] { return writeCraftedZip (scratch ("Pack.zip"), { big }, numberedRecords (330, 0, 0u)); }, 0 },
        // JUCE's reader looped for ever on a processing instruction followed by text.
        { "a processing instruction",
          [&] { return writeZip (scratch ("Pack.zip"), { { "hang.marlekpreset", "<MarlekPreset><?x?>b" },
                                                         { "good.marlekpreset", drone } }); },
          1 },
        { "a base64 attribute",
          [&] { return writeZip (scratch ("Pack.zip"), { { "b.marlekpreset", "<MarlekPreset base64:x=\"-1.A\"/>" } }); }, 0 },
        { "a root with a duplicated attribute",
          [&] { return writeZip (scratch ("Pack.zip"), { { "d.marlekpreset", "<MarlekPreset name=\"A\" name=\"B\"/>" } }); }, 0 },
        { "an entry of 300 KB", [&] { return writeZip (scratch ("Pack.zip"), { { "big.marlekpreset", paddedDrone (300 * 1024) } }); },
          0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        wipe();
        const auto zip = c.make();
        MarlekAudioProcessor processor;

        // Some of these inputs could keep a reader busy for ever, so the import runs under a
        // deadline that carries the case's label.
        const auto result = finishesInTime (c.label, [&] { return processor.presetLibrary.importPack (zip); });

        EXPECT_EQ (installedFiles().size(), c.installed);
        EXPECT_EQ (result, c.installed > 0 ? juce::String() : "No Marlek presets found in Pack.zip.");
        // Counts list entries as well as files: whatever was installed must also be accepted by
        // the folder scan.
        EXPECT_EQ (processor.presetLibrary.getNumEntries(), 28 + (int) c.installed);
    }
}
