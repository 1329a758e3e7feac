#pragma once

// The maker's web site, fixed when the plug-in is built: MARLEK_SITE_BASE_URL and
// MARLEK_SITE_DISPLAY_NAME are CMake cache variables whose defaults lie under the
// reserved .example domain, so an unconfigured build never contacts a real server.
#if ! defined (MARLEK_SITE_BASE_URL) || ! defined (MARLEK_SITE_DISPLAY_NAME)
 #error "MARLEK_SITE_BASE_URL and MARLEK_SITE_DISPLAY_NAME come from the build (see CMakeLists.txt)"
#endif

namespace marlek
{
// Scheme and host, no trailing slash; every link to the site and the feed address start with it.
inline constexpr const char* siteBaseUrl = MARLEK_SITE_BASE_URL;

// The site's name as the user reads it (its host name).
inline constexpr const char* siteDisplayName = MARLEK_SITE_DISPLAY_NAME;
} // namespace marlek
