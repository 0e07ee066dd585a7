#pragma once

// Where the Help menu sends people. Placeholders under the reserved example.org domain until the
// project has addresses of its own.
namespace zindle::links {

inline constexpr const char* kAuthorMail = "mailto:zarvel@example.org";
inline constexpr const char* kAuthorWebSite = "http://www.example.org/zarvel/";
inline constexpr const char* kProgramWebSite = "http://www.example.org/zindle/";

}  // namespace zindle::links
