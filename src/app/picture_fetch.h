#pragma once
// The grid's picture fetches, within a budget for the bytes that all pictures on show hold together.
#include "base/text.h"
#include "platform/form/http_read_file.h"

// Fetches a picture as the HTTP read-file service does, with what is left of the budget as the most its
// body may bring: a picture that would take the pictures on show (the preview's included) beyond the
// budget is broken off and comes back empty, as a failed fetch does.
ByteBuffer FetchPicture(const Text& url, form::FetchStop& stop);
