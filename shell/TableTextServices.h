#pragma once

// The table backup (TKDBBackup) as the program editors reach it, through
// the table text interface of the framework.

// Installs it for the rest of the run; the second time does nothing.
void InstallTableTextServices();
