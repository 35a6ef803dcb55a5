#pragma once
// A virtual X screen (Xvfb) of a chosen depth for a fuzz target, started before the toolkit and ended
// with the target's process; the toolkit then runs on it through its X platform.
void StartVirtualScreen(int depth);
