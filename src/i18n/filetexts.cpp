/*
 * Returns the file-error and damaged-file texts as UTF-8 format strings whose %1 to %3 are filled
 * in later; each picks its English or Chinese form at the moment it is called.
 */
#include "filetexts.h"

#include "messages.h"

namespace {
// Any language index other than the Chinese one gets the English text.
const char* pick(const char* english, const char* chinese)
{
    return LanguageIndex() == kLanguageChinese ? chinese : english;
}
} // namespace

const char* OpenFailedText()
{
    return pick("Cannot read the file \"%1\":\n%2", "無法讀取檔案 \"%1\":\n%2");
}

const char* SaveFailedText()
{
    return pick("Cannot save the file \"%1\":\n%2\nAny existing file of that name is unchanged.",
        "無法儲存檔案 \"%1\":\n%2\n同名的原有檔案 (若有) 未被更動。");
}

const char* DamagedRecordsText()
{
    return pick("The file \"%1\" has %2 damaged record(s), the first on line %3.\n"
                "Damaged records were not loaded: check the file before programming a chip.",
        "檔案 \"%1\" 有 %2 筆損壞的記錄, 第一筆在第 %3 行。\n"
        "損壞的記錄未載入: 燒錄前請先檢查檔案。");
}
