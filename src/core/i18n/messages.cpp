#include "messages.h"

namespace at89::i18n {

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
    // %1 the device as the user named it.
    /* 42 */ { "Busy: another program holds %1", "忙碌中: 另一個程式正在使用 %1" },
    /* 43 */ { "close that program, or pick another port", "請關閉該程式, 或選擇其他通訊埠" },
    // %1 the device, %2 the process id, %3 the lock file.
    /* 44 */
    { "Busy: process %2 holds %1 (lock file %3)", "忙碌中: 行程 %2 正在使用 %1 (鎖定檔 %3)" },
    // %1 the process id.
    /* 45 */ { "end process %1, or pick another port", "請結束行程 %1, 或選擇其他通訊埠" },
    // %1 the device, %2 the program, %3 its process id, %4 the lock file.
    /* 46 */
    { "Busy: %2 (process %3) holds %1 (lock file %4)",
        "忙碌中: %2 (行程 %3) 正在使用 %1 (鎖定檔 %4)" },
    // %1 the program, %2 its process id.
    /* 47 */
    { "close %1 (process %2), or pick another port", "請關閉 %1 (行程 %2), 或選擇其他通訊埠" },
    // %1 the device, %2 its owner, %3 its group, %4 its mode (0600).
    /* 48 */
    { "Permission denied: %1 belongs to %2:%3 with mode %4, so no group of users may open it",
        "權限不足: %1 屬於 %2:%3, 權限為 %4, 沒有任何使用者群組可以開啟它" },
    // %1 the group for serial devices, %2 the rules line.
    /* 49 */
    { "have udev give it to the group %1: put this line in /etc/udev/rules.d/99-serial.rules: "
      "%2, then run sudo udevadm control --reload-rules && sudo udevadm trigger",
        "請讓 udev 把它交給群組 %1: 在 /etc/udev/rules.d/99-serial.rules 中寫入這一行: %2, "
        "然後執行 sudo udevadm control --reload-rules && sudo udevadm trigger" },
    // Two fixes that are both needed.
    /* 50 */ { "%1; and %2", "%1; 並且%2" },
    // %1 the device node, %2 its group.
    /* 51 */
    { "Permission denied: you are in the group %2, which owns %1, but this login started before "
      "you were added",
        "權限不足: 您已在擁有 %1 的群組 %2 中, 但這次登入是在加入之前開始的" },
    // %1 the group.
    /* 52 */
    { "log out and in again (or restart the computer), so that your login has the group %1",
        "請登出後再登入 (或重新開機), 讓這次登入取得群組 %1" },
    // %1 the device, %2 its group.
    /* 53 */
    { "Permission denied: %1 belongs to the group %2, and you are not in it",
        "權限不足: %1 屬於群組 %2, 而您不在該群組中" },
    // %1 the group, %2 the device node.
    /* 54 */
    { "add your user to the group %1, which owns %2: sudo usermod -aG %1 $USER, then log in again",
        "請將您的使用者加入擁有 %2 的群組 %1: sudo usermod -aG %1 $USER, 然後重新登入" },
    /* 55 */ { "No such device: %1", "找不到裝置: %1" },
    // %1 the device, %2 the system's reason.
    /* 56 */ { "No such device: %1 (%2)", "找不到裝置: %1 (%2)" },
    /* 57 */
    { "plug the adapter in, or map the port to a device that is there",
        "請插上轉接器, 或將通訊埠對應到存在的裝置" },
    /* 58 */ { "Not a serial device: %1", "不是序列埠裝置: %1" },
    /* 59 */ { "map the port to a serial device", "請將通訊埠對應到序列埠裝置" },
    /* 60 */ { "cannot be opened", "無法開啟" },
    // %1 the port name, %2 the reason.
    /* 61 */ { "%1 does not open: %2", "%1 無法開啟: %2" },
    // %1 the fix.
    /* 62 */ { "To fix it: %1", "解決方法: %1" },
    /* 63 */ { "Port Map", "通訊埠對應" },
    /* 64 */ { "Port", "通訊埠" },
    /* 65 */ { "Device", "裝置" },
    /* 66 */ { "Description", "說明" },
    // %1 the device a port without an entry opens.
    /* 67 */ { "Default (%1)", "預設 (%1)" },
    /* 68 */ { "Simulated programmer (sim)", "模擬燒錄器 (sim)" },
    /* 69 */ { "Other device path", "其他裝置路徑" },
    /* 70 */ { "not found", "找不到" },
    /* 71 */ { "No serial devices found", "找不到序列埠裝置" },
    // %1 the port name.
    /* 72 */ { "Device for %1:", "%1 的裝置:" },
    /* 73 */ { "Device path:", "裝置路徑:" },
    /* 74 */
    { "This run uses the simulated programmer on every port (--simulate). The map is saved all "
      "the same and is used when the program runs without --simulate.",
        "本次執行的每個通訊埠都使用模擬燒錄器 (--simulate)。對應仍會儲存, 在不使用 --simulate "
        "執行程式時生效。" },
    /* 75 */ { "OK", "確定" },
    // %1 the file, %2 its last data address, %3 the chip, %4 the chip's last address.
    /* 76 */
    { "%1 holds data up to %2; the %3 holds 0000..%4",
        "%1 含有資料直到位址 %2; %3 只能容納 0000..%4" },
    // %1 the image's last data address, %2 the chip, %3 the chip's last address.
    /* 77 */
    { "The image holds data up to %1, past the %2's last address %3. Go on with 0000..%3 only?",
        "映像檔的資料直到位址 %1, 超過 %2 的最後位址 %3。是否只以 0000..%3 繼續?" },
    /* 78 */ { "Yes", "是" },
    /* 79 */ { "No", "否" },
    /* 80 */ { "Unreadable entry, not one device name", "無法讀取的項目, 不是單一裝置名稱" },
    // %1 the file, %2 the chip, %3 the chip's last address, %4 the file's first address.
    /* 81 */
    { "%1 holds nothing for the %2 (0000..%3): its first byte is at %4",
        "%1 沒有任何資料在 %2 的範圍 (0000..%3) 內: 它的第一個位元組在位址 %4" },
    /* 82 */
    { "No chip is selected. Pick AT89C1051, AT89C2051 or AT89C4051 in the Part Number list, then "
      "run the operation again.",
        "未選擇晶片。請在 IC 型號清單中選擇 AT89C1051、AT89C2051 或 AT89C4051, 然後再執行一次。" },
    /* 83 */
    { "No chip is selected: give --chip AT89C1051, AT89C2051 or AT89C4051.",
        "未選擇晶片: 請以 --chip 指定 AT89C1051、AT89C2051 或 AT89C4051。" },
    /* 84 */ { "Production", "量產" },
    /* 85 */ { "&Production...", "量產(&P)..." },
    /* 86 */ { "Image", "映像檔" },
    /* 87 */ { "Steps", "步驟" },
    /* 88 */ { "Ports", "通訊埠" },
    /* 89 */ { "Serial numbers", "序號" },
    /* 90 */ { "Log", "記錄檔" },
    /* 91 */ { "Alert when a round ends", "一輪結束時提醒" },
    /* 92 */ { "New", "新增" },
    /* 93 */ { "Open...", "開啟..." },
    /* 94 */ { "Save", "儲存" },
    /* 95 */ { "Save As...", "另存新檔..." },
    /* 96 */ { "Start (F5)", "開始 (F5)" },
    /* 97 */ { "Stop (Esc)", "停止 (Esc)" },
    /* 98 */ { "Run again", "重新執行" },
    /* 99 */ { "Reset", "歸零" },
    /* 100 */ { "Passed: %1   Failed: %2   Total: %3", "成功: %1   失敗: %2   總數: %3" },
    /* 101 */ { "%1 passed, %2 failed", "%1 個成功, %2 個失敗" },
    /* 102 */ { "held by the main window", "主視窗使用中" },
    /* 103 */
    { "%1 is held by the main window: pick another port there, or take it out of the job. Nothing "
      "was sent.",
        "%1 正由主視窗使用: 請在主視窗選擇其他通訊埠, 或把它從工作中移除。沒有傳送任何資料。" },
    /* 104 */
    { "%1 is in use by a round of the Production window: wait for the round to end, or pick "
      "another port.",
        "%1 正由量產視窗的一輪燒錄使用: 請等待該輪結束, 或選擇其他通訊埠。" },
    /* 105 */
    { "The image changed since the job was saved.\nThe job's SHA-256:  %1\nThe file's SHA-256: "
      "%2\nTake the new image into the job and run the round with it?",
        "映像檔在工作儲存後已被修改。\n工作的 SHA-256:  %1\n檔案的 SHA-256: "
        "%2\n要把新的映像檔納入工作並以它執行這一輪嗎?" },
    /* 106 */
    { "A round is running. Stop every port between two packets and close the window?",
        "燒錄進行中。要在兩個封包之間停止所有通訊埠並關閉視窗嗎?" },
    /* 107 */ { "none", "無" },
    /* 108 */ { "Waiting", "等待中" },
    /* 109 */ { "Stopping between two packets...", "正在兩個封包之間停止..." },
    /* 110 */ { "%1   checksum %2   SHA-256 %3", "%1   檢查碼 %2   SHA-256 %3" },
    /* 111 */ { "Choose...", "選擇..." },
    /* 112 */ { "Clear", "清除" },
    /* 113 */
    { "%1   %2 byte(s) at %3, %4 significant first", "%1   %2 位元組於 %3, %4位元組在前" },
    /* 114 */ { "Production jobs (*.at89job)", "量產工作 (*.at89job)" },
    /* 115 */ { "The job cannot run yet: %1", "工作還不能執行: %1" },
    /* 116 */ { "choose an image.", "請選擇映像檔。" },
    /* 117 */ { "tick at least one step.", "請至少勾選一個步驟。" },
    /* 118 */ { "tick at least one port.", "請至少勾選一個通訊埠。" },
    /* 119 */
    { "The job has changes that are not saved. Leave them?", "工作有尚未儲存的變更。要放棄嗎?" },
    /* 120 */ { "Identify", "識別燒錄器" },
    /* 121 */ { "S/N %1", "序號 %1" },
    /* 122 */ { "At most %1 ports in one job.", "一個工作最多 %1 個通訊埠。" },
    /* 123 */ { "Stopped: %1 passed, %2 failed", "已停止: %1 個成功, %2 個失敗" },
    /* 124 */ { "most", "高位" },
    /* 125 */ { "least", "低位" },
    /* 126 */ { "(new job)", "(新工作)" },
    /* 127 */ { "Address", "位址" },
    /* 128 */ { "Bytes", "位元組數" },
    /* 129 */ { "least significant byte first", "低位元組在前" },
    /* 130 */ { "most significant byte first", "高位元組在前" },
    /* 131 */
    { "This job keeps its serial numbers or its log in a database, which this window does not "
      "reach: run it with at89c2051-cli --job FILE run. Nothing was sent.",
        "此工作的序號或記錄檔存放在資料庫中, 本視窗無法連線: 請以 at89c2051-cli --job FILE run "
        "執行。沒有傳送任何資料。" },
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
    return messageText(message, g_language);
}

QString messageText(Message message, int language)
{
    return QString::fromUtf8(messageEntry(message, language));
}

} // namespace at89::i18n
