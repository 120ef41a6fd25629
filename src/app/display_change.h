#pragma once

// Installs, for every window reopen, the release of the OpenGL resources the
// shell owns before the old window closes and their silent rebuild (no boot
// log) in the new one. Once, at start-up.
void installWindowRebuild();
