#pragma once

// Runs the whole program body; a fatal error that leaves it (a thrown message
// text, a standard-library exception or anything else) is written to the
// standard error stream and shown in the error box. Nothing is torn down then.
void runReportingFatalErrors(void (*body)());
