#include "filetexts.h"

#include "messages.h"

namespace {
const char* pick(const char* english, const char* chinese)
{
    return languageIndex() == kLanguageChinese ? chinese : english;
}
} // namespace

const char* openFailedText()
{
    return pick("Cannot read the file \"%1\":\n%2", "無法讀取檔案 \"%1\":\n%2");
}

const char* saveFailedText()
{
    return pick("Cannot save the file \"%1\":\n%2\nAny existing file of that name is unchanged.",
        "無法儲存檔案 \"%1\":\n%2\n同名的原有檔案 (若有) 未被更動。");
}

const char* damagedRecordsText()
{
    return pick("The file \"%1\" has %2 damaged record(s), the first on line %3.\n"
                "Damaged records were not loaded: check the file before programming a chip.",
        "檔案 \"%1\" 有 %2 筆損壞的記錄, 第一筆在第 %3 行。\n"
        "損壞的記錄未載入: 燒錄前請先檢查檔案。");
}

const char* noDataRecordsText()
{
    return pick("The file \"%1\" holds no data records: nothing was loaded from it.\n"
                "Check the file before programming a chip.",
        "檔案 \"%1\" 沒有任何資料記錄: 未從中載入任何資料。\n"
        "燒錄前請先檢查檔案。");
}

QString fileProblemText(const FileProblem& problem)
{
    switch (problem.kind) {
    case FileProblem::NotRegular:
        return QString::fromUtf8(
            pick("It is not a regular file but a device, a pipe, a socket or a folder.",
                "它不是一般檔案, 而是裝置、管道、通訊端或資料夾。"));
    case FileProblem::NoTemporaryFile:
        return QString::fromUtf8(
            pick("No temporary file can be made in the folder \"%1\" (%2). A save writes the "
                 "whole file to a temporary file beside it before it replaces the file.",
                "無法在資料夾 \"%1\" 中建立暫存檔 (%2)。儲存時會先將整個檔案寫入檔案旁的暫存檔, "
                "然後才取代該檔案。"))
            .arg(problem.folder, problem.detail);
    case FileProblem::System:
        break;
    }
    return problem.detail;
}

Status explained(const FileStatus& status)
{
    if (!status)
        return failure(fileProblemText(status.error()));
    return {};
}

const char* simulatedChipUnusableText()
{
    return pick(
        "The simulated chip file \"%1\" cannot be used: %2 The simulated chip starts blank.",
        "模擬晶片檔案 \"%1\" 無法使用: %2 模擬晶片以空白狀態開始。");
}

const char* simulatedChipNotKeptText()
{
    return pick(
        "The simulated chip cannot be kept in \"%1\": %2", "無法將模擬晶片保存到 \"%1\": %2");
}

const char* wrongFileSizeText()
{
    return pick("It holds %1 bytes, not %2.", "它有 %1 個位元組, 而非 %2 個。");
}
