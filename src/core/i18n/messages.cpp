#include "messages.h"

namespace {

struct Entry {
    const char* english;
    const char* chinese;
};

// Trailing and inner blanks are part of the texts.
constexpr Entry kTable[kMessageCount] = {
    /* 0 */ { "RUN", "執行" },
    /* 1 */ { "Cancel", "取消" },
    /* 2 */ { "Erase", "抹除記憶體" },
    /* 3 */ { "Erase Flash Memory", "抹除程式記憶體 " },
    /* 4 */ { "Erase Success", "抹除完畢" },
    /* 5 */ { "Check Blank ", "檢查是否空白" },
    /* 6 */ { "Check Blank OK ", "檢查空白 成功" },
    /* 7 */ { "Check Blank failed ", "檢查空白 失敗(不是空白)" },
    /* 8 */ { "Programming ", "開始燒錄" },
    /* 9 */ { "Programming Success ", "燒錄成功" },
    /* 10 */ { "Programming Failed ", "燒錄失敗" },
    /* 11 */ { "Read Flash", "讀取 Flash 內容" },
    /* 12 */ { "Read Form Flash Memory ", "讀取 Flash Memory 內容" },
    /* 13 */ { "Read Success ", "讀取完畢" },
    /* 14 */ { "Write Lock Bit ", "寫入保密位元" },
    /* 15 */ { "Write Lock Bit Success ", "寫入保密位元完畢" },
    /* 16 */ { "Write Lock Bit 1", "寫入保密位元 1" },
    /* 17 */ { "Write Lock Bit 2", "寫入保密位元 2" },
    /* 18 */ { "Write All Lock Bit", "寫入保密位元" },
    /* 19 */ { "Auto Programming", "自動燒錄" },
    /* 20 */ { "Auto Programming Success", "自動燒錄 成功" },
    /* 21 */ { "Verify", "檢驗內容" },
    /* 22 */ { "Verify Success ", "檢驗 成功" },
    /* 23 */ { "Verify Failed ", "檢驗 失敗" },
    /* 24 */ { "Part Number", "IC 型號" },
    /* 25 */ { "COM. Port : 9600,N,8,2", "通訊埠 : 9600,N,8,2" },
    /* 26 */ { nullptr, nullptr },
    /* 27 */ { "Start Address :", "起始位址 :" },
    /* 28 */ { "Stop Address :", "結束位址 :" },
    /* 29 */ { "Check Sum :", "檢查值 :" },
    /* 30 */ { "Progress", "進度" },
    /* 31 */ { "Connected 9600,N,8,1", "連線中 9600,N,8,1" },
    /* 32 */ { "COM Port Cannot Open ", "通訊埠無法開啟 " },
    /* 33 */ { "Device No Response ", "裝置沒有回應 " },
    // %1 the port name, %2 its device, %3 the system's reason.
    /* 34 */
    { "The programmer's port %1 (%2) stopped working: %3. Check the cable; the next command "
      "opens the port again.",
        "燒錄器的通訊埠 %1 (%2) 停止運作: %3。請檢查連接線; 下一個指令會重新開啟通訊埠。" },
    /* 35 */ { "COM Port Lost ", "通訊埠連線中斷 " },
    // %1 the bytes that arrived, %2 the chip's size.
    /* 36 */ { "Read %1 of %2 bytes", "共 %2 位元組, 只讀到 %1 位元組" },
    /* 37 */ { "No byte of the chip's %1 bytes arrived", "晶片的 %1 位元組一個也沒有收到" },
    /* 38 */ { "Verify Failed: %1 of %2 bytes came back", "檢驗 失敗: %2 位元組只傳回 %1 位元組" },
    // What a verify found: %1 the bytes compared; the address of the one that differs; the
    // count that differ, %2 the address of the first.
    /* 39 */ { "All %1 bytes match.", "全部 %1 位元組相同。" },
    /* 40 */ { "1 byte differs, at %1.", "1 位元組不同, 位於 %1。" },
    /* 41 */ { "%1 bytes differ, the first at %2.", "%1 位元組不同, 第一個位於 %2。" },
};

int g_language = kLanguageEnglish;

} // namespace

const char* const kNoResponseWarning = "裝置沒有回應! 請確認:\r \r 1 . 通訊埠設定是否正確 \r 2 . "
                                       "RS232連結線接好沒 \r 3 . 電源有沒有給電";
const char* const kNoResponseCaption = "Warning";

const char* messageEntry(Message message, int language)
{
    const int k = static_cast<int>(message);
    if (k < 0 || k >= kMessageCount || !isValidLanguage(language))
        return nullptr;
    return language == kLanguageEnglish ? kTable[k].english : kTable[k].chinese;
}

int languageIndex()
{
    return g_language;
}

bool setLanguageIndex(int language)
{
    if (!isValidLanguage(language))
        return false;
    g_language = language;
    return true;
}

QString messageText(Message message)
{
    return QString::fromUtf8(messageEntry(message, g_language));
}
