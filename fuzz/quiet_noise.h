#pragma once
// Messages of the toolkit that tell nothing about the code under test, dropped so that a fuzz log holds
// only findings: the picture readers' complaints about the broken pictures a fuzzer makes, and the
// headless screen's notes on window calls it cannot carry out. Every other message passes on as before.
// (libpng writes its errors to the standard error itself; scripts/fuzz drops those lines.)
namespace quietnoise {

void DropKnownNoise();

}  // namespace quietnoise
