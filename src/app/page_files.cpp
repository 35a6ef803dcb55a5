#include "app/page_files.h"

#include "text/text_ops.h"
#include "platform/form/special_folder.h"

Text PageFileName(std::int32_t page) {
    return ConcatText(form::SpecialFolder(form::CSIDL_APPDATA), ToText(page), Text(".txt"));
}
