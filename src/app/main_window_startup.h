#pragma once
// Start-up of the main window.

// Created event of 窗口_主界面: runs before the window is first shown.
void OnMainWindowCreated();
