#pragma once

// The author's page that the credits screen opens.
constexpr const char* creditsUrl = "https://vornik.example.org/";

// Whether a text may be handed to the browser: http(s), at most 2048 bytes,
// printable ASCII without spaces, quotes, backslashes or angle brackets.
bool isOpenableUrl(const char* url);

// Opens the page in the default browser without waiting for it. A text that
// is not an openable URL is ignored, and so is a failure to start a browser.
void openUrl(const char* url);

// Children started by openUrl that have ended are reaped here (and at the
// next openUrl), so none is left a zombie.
void reapUrlOpeners();

// Tests replace the launcher (argv is nullptr-terminated; result: started or
// not); nullptr restores the real one.
using LaunchFn = bool (*)(const char* const* argv);
void setUrlLauncher(LaunchFn launcher);
