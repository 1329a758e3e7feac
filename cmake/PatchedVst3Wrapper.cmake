# JUCE 7.0.5's VST3 wrapper takes the size of its private data from the end of a component
# chunk and subtracts it from the chunk size without checking it: a damaged project makes it
# read far outside the chunk and crash the host. It also hands a host's value that is no number
# to the parameters (below). The packaged JUCE stays read-only; the plug-in
# compiles a patched copy of the wrapper instead of the original. Every edit must find the
# exact text it replaces, so a JUCE with a different wrapper stops the configure step rather
# than building unpatched.

function(_marlek_replace_once content_var description old new)
    string(FIND "${${content_var}}" "${old}" first)
    if(first EQUAL -1)
        message(FATAL_ERROR "Patching the JUCE VST3 wrapper: the text to replace was not found (${description}). "
                            "This JUCE differs from 7.0.5; check whether it still needs the patch.")
    endif()
    string(LENGTH "${old}" old_length)
    math(EXPR after "${first} + ${old_length}")
    string(SUBSTRING "${${content_var}}" ${after} -1 rest)
    string(FIND "${rest}" "${old}" second)
    if(NOT second EQUAL -1)
        message(FATAL_ERROR "Patching the JUCE VST3 wrapper: the text to replace appears more than once (${description}).")
    endif()
    string(REPLACE "${old}" "${new}" patched "${${content_var}}")
    set(${content_var} "${patched}" PARENT_SCOPE)
endfunction()

function(marlek_use_patched_vst3_wrapper)
    get_target_property(client_path juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(client_dir "${client_path}/juce_audio_plugin_client")
    set(original_unit "${client_dir}/juce_audio_plugin_client_VST3.cpp")
    set(original_wrapper "${client_dir}/VST3/juce_VST3_Wrapper.cpp")
    if(NOT EXISTS "${original_wrapper}")
        message(FATAL_ERROR "Patching the JUCE VST3 wrapper: ${original_wrapper} does not exist.")
    endif()
    set_property(DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original_wrapper}")

    file(READ "${original_wrapper}" wrapper)

    # The copy lives in the build tree, so the wrapper's relative includes name the module.
    foreach(header juce_CheckSettingMacros juce_IncludeSystemHeaders juce_IncludeModuleHeaders
                   juce_WindowsHooks juce_LinuxMessageThread)
        _marlek_replace_once(wrapper "include of ${header}.h"
            "#include \"../utility/${header}.h\""
            "#include <juce_audio_plugin_client/utility/${header}.h>")
    endforeach()

    # The private data and the 64-bit zero written before it must fit in front of the trailer.
    # When the stored size says otherwise the trailer is ignored and the whole chunk goes to the
    # plug-in, whose own checks decide what of it can be restored. The private data is a tiny
    # tree (the bypass flag); a large one is skipped unread, since a crafted tree nested deeply
    # enough exhausts the stack of the recursive reader.
    _marlek_replace_once(wrapper "private data size in setStateInformation"
"                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);

                if (privateDataSize > 0)
                    setJucePrivateStateInformation (buffer + size, static_cast<int> (privateDataSize));

                size -= sizeof (uint64);
"
"                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);

                // Patched by the Marlek build: a stored size that does not fit the chunk is ignored,
                // and private data far larger than the bypass tree is not parsed.
                const auto framingSize = (uint64) (jucePrivDataIdentifierSize + 2 * sizeof (uint64));
                const auto largestParsedPrivateData = (uint64) 4096;

                if (size >= framingSize && privateDataSize <= size - framingSize)
                {
                    size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);

                    if (privateDataSize > 0 && privateDataSize <= largestParsedPrivateData)
                        setJucePrivateStateInformation (buffer + size, static_cast<int> (privateDataSize));

                    size -= sizeof (uint64);
                }
")

    # JUCE's tree reader trusts every count and size in the private data: a few crafted bytes make
    # it loop for minutes, reserve gigabytes or write through the null pointer of a failed
    # reservation. The wrapper only ever writes its bypass tree there, so the private data is
    # compared with the two trees it can write and nothing else is parsed; any other bytes leave
    # the bypass as it was.
    _marlek_replace_once(wrapper "private data reader in setJucePrivateStateInformation"
"                auto privateData = ValueTree::readFromData (data, static_cast<size_t> (sizeInBytes));
                setBypassed (static_cast<bool> (privateData.getProperty (\"Bypass\", var (false))));
"
"                // Patched by the Marlek build: the tree reader trusts every count in the data, so
                // only the exact bytes writeJucePrivateStateInformation writes are accepted.
                for (const auto bypassed : { false, true })
                {
                    ValueTree privateData (kJucePrivateDataIdentifier);
                    privateData.setProperty (\"Bypass\", var (bypassed), nullptr);
                    MemoryOutputStream written;
                    privateData.writeToStream (written);

                    if (written.getDataSize() == static_cast<size_t> (sizeInBytes)
                        && std::memcmp (written.getData(), data, written.getDataSize()) == 0)
                        setBypassed (bypassed);
                }
")

    # A value from the host that is no number (NaN or infinite) leaves the parameter as it was.
    # Unpatched, JUCE's choice parameters round NaN to their first choice, the float and switch
    # parameters store it, and the edit controller keeps it as the value the host reads back.
    # Both ways a host writes a value pass here: the processor's parameter changes and the
    # controller's setParamNormalized, which also moves the processor while not playing.
    _marlek_replace_once(wrapper "non-finite values in setValueAndNotifyIfChanged"
"static void setValueAndNotifyIfChanged (AudioProcessorParameter& param, float newValue)
{
    if (param.getValue() == newValue)
        return;
"
"static void setValueAndNotifyIfChanged (AudioProcessorParameter& param, float newValue)
{
    // Patched by the Marlek build: a value that is no number leaves the parameter as it was.
    if (! std::isfinite (newValue) || param.getValue() == newValue)
        return;
")
    _marlek_replace_once(wrapper "non-finite values in the controller's setNormalized"
"        bool setNormalized (Vst::ParamValue v) override
        {
            v = jlimit (0.0, 1.0, v);
"
"        bool setNormalized (Vst::ParamValue v) override
        {
            // Patched by the Marlek build: the controller keeps its value when the host's is no number.
            if (! std::isfinite (v))
                return false;

            v = jlimit (0.0, 1.0, v);
")

    _marlek_replace_once(wrapper "non-finite values in the program parameter's setNormalized"
"        bool setNormalized (Vst::ParamValue v) override
        {
            const auto programValue = getProgramValueFromNormalised (v);
"
"        bool setNormalized (Vst::ParamValue v) override
        {
            // Patched by the Marlek build: a program that is no number selects nothing (converting
            // it to a program index would be undefined).
            if (! std::isfinite (v))
                return false;

            const auto programValue = getProgramValueFromNormalised (v);
")

    # A state restore moves the parameters while the wrapper keeps the host from hearing it
    # (inSetState). A host could still hold older values for the processor: performEdits it
    # queues for the processor's next block, or reports the wrapper sends with that block. The
    # echoes of a program the host selected while opening a project arrived that way after the
    # project's state and replaced every restored value. Once the restore is over, the pending
    # reports carry the restored values, and when the host may still hold queued edits, every
    # restored value that differs from the one it last heard is sent to it again.
    _marlek_replace_once(wrapper "report of the restored values: the component"
"    void setStateInformation (const void* data, int sizeAsInt)
    {
        bool unusedState = false;
"
"    void setStateInformation (const void* data, int sizeAsInt)
    {
        // Patched by the Marlek build: the host hears the restored values once the restore is over.
        restoreStateInformation (data, sizeAsInt);

        comPluginInstance->replacePendingReportsWithCurrentValues();

        if (juceVST3EditController != nullptr)
            juceVST3EditController->resendValuesChangedBehindQueuedEdits();
    }

    void restoreStateInformation (const void* data, int sizeAsInt)
    {
        bool unusedState = false;
")
    _marlek_replace_once(wrapper "report of the restored values: the pending reports"
"    void setParameterValue (Steinberg::int32 paramIndex, float value)
    {
        cachedParamValues.set (paramIndex, value);
    }
"
"    void setParameterValue (Steinberg::int32 paramIndex, float value)
    {
        cachedParamValues.set (paramIndex, value);
    }

    // Patched by the Marlek build: a report still waiting for the next block carries the value
    // the parameter has now; nothing new is reported.
    void replacePendingReportsWithCurrentValues()
    {
        for (int i = 0; i < vstParamIDs.size(); ++i)
            if (auto* param = getParamForVSTParamID (vstParamIDs.getReference (i)))
                cachedParamValues.setWithoutNotifying (i, param->getValue());
    }
")
    _marlek_replace_once(wrapper "report of the restored values: the queued edits"
"        if (MessageManager::getInstance()->isThisTheMessageThread())
        {
            // NB: Cubase has problems if performEdit is called without setParamNormalized
            EditController::setParamNormalized (vstParamId, newValue);
            performEdit (vstParamId, newValue);
        }
"
"        if (MessageManager::getInstance()->isThisTheMessageThread())
        {
            // NB: Cubase has problems if performEdit is called without setParamNormalized
            EditController::setParamNormalized (vstParamId, newValue);
            performEdit (vstParamId, newValue);
            hostMayHoldQueuedEdits = true;
        }
")
    _marlek_replace_once(wrapper "report of the restored values: the controller"
"    //==============================================================================
    void audioProcessorParameterChangeGestureBegin (AudioProcessor*, int index) override
"
"    // Patched by the Marlek build: after a restore, a value that differs from the one the host
    // last heard through performEdit is sent to it again, the way every other change reaches it,
    // so that edits the host still queues for the processor cannot replace the restored values.
    // Without an edit since the last restore (such as on opening a project) nothing is sent.
    void resendValuesChangedBehindQueuedEdits()
    {
        if (! hostMayHoldQueuedEdits || inSetState || ! MessageManager::getInstance()->isThisTheMessageThread())
            return;

        for (auto vstParamId : audioProcessor->getParamIDs())
        {
            if (vstParamId == audioProcessor->getProgramParamID())
                continue;

            const auto value = (double) audioProcessor->getParamForVSTParamID (vstParamId)->getValue();

            if (EditController::getParamNormalized (vstParamId) != value)
                paramChanged (audioProcessor->findCacheIndexForParamID (vstParamId), vstParamId, value);
        }

        hostMayHoldQueuedEdits = false;
    }

    bool hostMayHoldQueuedEdits = false;

    //==============================================================================
    void audioProcessorParameterChangeGestureBegin (AudioProcessor*, int index) override
")

    # Written through a copy so that an unchanged patch leaves the file, and the build, alone.
    set(patched_wrapper "${CMAKE_BINARY_DIR}/juce_patched/juce_VST3_Wrapper.cpp")
    file(WRITE "${patched_wrapper}.new" "${wrapper}")
    configure_file("${patched_wrapper}.new" "${patched_wrapper}" COPYONLY)
    file(REMOVE "${patched_wrapper}.new")

    # Every plug-in client target lists the VST3 unit (it compiles to nothing outside the VST3
    # build); each gets the patched copy in its place.
    set(replaced FALSE)
    foreach(format AAX AU AUv3 LV2 Standalone Unity VST VST3)
        set(client_target juce_audio_plugin_client_${format})
        if(NOT TARGET ${client_target})
            continue()
        endif()
        get_target_property(sources ${client_target} INTERFACE_SOURCES)
        list(FIND sources "${original_unit}" position)
        if(position EQUAL -1)
            message(FATAL_ERROR "Patching the JUCE VST3 wrapper: ${client_target} does not compile ${original_unit}.")
        endif()
        list(REMOVE_AT sources ${position})
        list(INSERT sources ${position} "${patched_wrapper}")
        set_property(TARGET ${client_target} PROPERTY INTERFACE_SOURCES "${sources}")
        if(format STREQUAL "VST3")
            set(replaced TRUE)
        endif()
    endforeach()
    if(NOT replaced)
        message(FATAL_ERROR "Patching the JUCE VST3 wrapper: no VST3 client target to patch.")
    endif()
endfunction()
