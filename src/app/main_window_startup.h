#pragma once
// Start-up of the main window: the picture slots, the first page, the kit's thread mode, the random
// generator, the shadow, the program folder and the connection to the server.
#include "base/text.h"

// Created event of 窗口_主界面: runs before the window is first shown. Ends the program (exit code 0)
// when the server cannot be reached; otherwise sends the first refresh request.
void OnMainWindowCreated();

// Makes sure the folder "Quillmar" exists directly in the application-data folder.
void EnsureAppFolder();

// Makes every folder of path, its last component included; non-zero when they all exist afterwards.
int MakeSurePath(const Text& path);

// Connects 客户1 to the server; when that fails, tells the user and ends the program with exit code 0.
void ConnectServer();
