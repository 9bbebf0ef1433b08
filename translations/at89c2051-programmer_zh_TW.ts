<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>at89::gui::Application</name>
    <message>
        <source>Unknown error</source>
        <translation>未知錯誤</translation>
    </message>
</context>
<context>
    <name>at89::gui::ProductionTile</name>
    <message>
        <source>This socket: %1 passed, %2 failed</source>
        <translation>此插座: 成功 %1, 失敗 %2</translation>
    </message>
    <message>
        <source>IDLE</source>
        <translation>待機</translation>
    </message>
    <message>
        <source>WAIT</source>
        <translation>等待</translation>
    </message>
    <message>
        <source>RUN</source>
        <translation>執行</translation>
    </message>
    <message>
        <source>PASS</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>FAIL</source>
        <translation>失敗</translation>
    </message>
    <message>
        <source>STOP</source>
        <translation>停止</translation>
    </message>
</context>
<context>
    <name>at89::gui::ProductionWindow</name>
    <message>
        <source>Job</source>
        <translation>工作</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>編輯...</translation>
    </message>
    <message>
        <source>Passed %1   Failed %2   Stopped %3   Yield %4 %   Cycle %5 s (average %6 s)   %7 chips an hour</source>
        <translation>成功 %1   失敗 %2   停止 %3   良率 %4 %   週期 %5 秒 (平均 %6 秒)   每小時 %7 顆</translation>
    </message>
    <message>
        <source>%1 – %2</source>
        <translation>%1 – %2</translation>
    </message>
    <message>
        <source>no serial numbers</source>
        <translation>無序號</translation>
    </message>
    <message>
        <source>S/N from series %1</source>
        <translation>序號取自序列 %1</translation>
    </message>
    <message>
        <source>S/N %1 at %2</source>
        <translation>序號 %1 於 %2</translation>
    </message>
    <message>
        <source>no log</source>
        <translation>無記錄</translation>
    </message>
    <message>
        <source>log in the database</source>
        <translation>記錄在資料庫</translation>
    </message>
    <message>
        <source>log %1</source>
        <translation>記錄 %1</translation>
    </message>
    <message>
        <source>Set every count of this job back to zero? The log keeps its lines.</source>
        <translation>將此工作的所有計數歸零? 記錄檔保留其內容。</translation>
    </message>
    <message>
        <source>Stopped: %1 passed, %2 failed, %3 stopped</source>
        <translation>已停止: 成功 %1, 失敗 %2, 停止 %3</translation>
    </message>
    <message>
        <source>%1 – failed: %2</source>
        <translation>%1 – 失敗: %2</translation>
    </message>
</context>
<context>
    <name>cli</name>
    <message>
        <source>Starting</source>
        <translation>開始中</translation>
    </message>
    <message>
        <source>%1; see --help.</source>
        <translation>%1; 請參閱 --help。</translation>
    </message>
    <message>
        <source>Unknown language &quot;%1&quot;: use en, zh_TW (or zh) or zh_CN.</source>
        <translation>不明的語言 &quot;%1&quot;: 請使用 en、zh_TW (或 zh) 或 zh_CN。</translation>
    </message>
    <message>
        <source>--format is for read only.</source>
        <translation>--format 只用於 read。</translation>
    </message>
    <message>
        <source>No command given; see --help.</source>
        <translation>沒有指定指令; 請參閱 --help。</translation>
    </message>
    <message>
        <source>Unknown command &quot;%1&quot;; see --help.</source>
        <translation>不明的指令 &quot;%1&quot;; 請參閱 --help。</translation>
    </message>
    <message>
        <source>Usage: at89c2051-cli [OPTIONS] %1</source>
        <translation>用法: at89c2051-cli [選項] %1</translation>
    </message>
    <message>
        <source>%1 needs a job: at89c2051-cli --job FILE %1</source>
        <translation>%1 需要工作檔: at89c2051-cli --job FILE %1</translation>
    </message>
    <message>
        <source>--job goes with run or check, not with %1.</source>
        <translation>--job 只能與 run 或 check 一起使用, 不能與 %1 一起使用。</translation>
    </message>
    <message>
        <source>%1: &quot;image_sha256&quot;: the image &quot;%2&quot; changed since the job was saved: its SHA-256 is %3, the job&apos;s is %4. Nothing was sent; save the job again to program the new image.</source>
        <translation>%1: &quot;image_sha256&quot;: 映像檔 &quot;%2&quot; 在工作檔儲存後已變更: 它的 SHA-256 是 %3, 工作檔記載的是 %4。未傳送任何資料; 請重新儲存工作檔以燒錄新的映像檔。</translation>
    </message>
    <message>
        <source>Nothing was programmed; mend the file and save the job again.</source>
        <translation>未燒錄任何晶片; 請修正檔案後重新儲存工作檔。</translation>
    </message>
    <message>
        <source>the job file</source>
        <translation>工作檔</translation>
    </message>
    <message>
        <source>%1 (&quot;%2&quot;) and %3 (&quot;%4&quot;) are one file</source>
        <translation>%1 (&quot;%2&quot;) 與 %3 (&quot;%4&quot;) 是同一個檔案</translation>
    </message>
    <message>
        <source>check says what a run would do in plain text: --json goes with run.</source>
        <translation>check 以純文字說明執行時會做什麼: --json 只能與 run 一起使用。</translation>
    </message>
    <message>
        <source>Job &quot;%1&quot; reads; a run would do this (nothing was sent):</source>
        <translation>工作檔 &quot;%1&quot; 可以讀取; 執行時會做這些事 (未傳送任何資料):</translation>
    </message>
    <message>
        <source>Chip:   %1</source>
        <translation>晶片:   %1</translation>
    </message>
    <message>
        <source>Image:  %1, SHA-256 %2 as the job says, checksum %3</source>
        <translation>映像檔: %1, SHA-256 %2 與工作檔相符, 檢查值 %3</translation>
    </message>
    <message>
        <source>Steps:  %1</source>
        <translation>步驟:   %1</translation>
    </message>
    <message>
        <source>%1 (its [Ports] entry does not read: it would fail)</source>
        <translation>%1 (它的 [Ports] 項目無法讀取: 將會失敗)</translation>
    </message>
    <message>
        <source>Ports:  %1</source>
        <translation>通訊埠: %1</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 位元組</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 位元組</translation>
    </message>
    <message>
        <source>Serial: none</source>
        <translation>序號:   無</translation>
    </message>
    <message>
        <source>Log:    &quot;%1&quot;, a new log</source>
        <translation>記錄檔: &quot;%1&quot;, 新的記錄檔</translation>
    </message>
    <message>
        <source>Log:    &quot;%1&quot;, appended to</source>
        <translation>記錄檔: &quot;%1&quot;, 附加於其後</translation>
    </message>
    <message>
        <source>Log:    none</source>
        <translation>記錄檔: 無</translation>
    </message>
    <message>
        <source>Alert:  on (the terminal&apos;s bell rings when a chip does not succeed)</source>
        <translation>警示:   開啟 (晶片未成功時終端機會響鈴)</translation>
    </message>
    <message>
        <source>Alert:  off</source>
        <translation>警示:   關閉</translation>
    </message>
    <message>
        <source>What to do (above).</source>
        <translation>要做什麼 (見上)。</translation>
    </message>
    <message>
        <source>COM1..COM18 (through the port map of the settings file), a device path such as /dev/ttyUSB0 or /dev/serial/by-id/..., or sim for the simulated programmer: any name that ports shows. Default: the port the program last used. Up to 16 times for several ports at once; sim given again is another simulated programmer (sim:2, sim:3 ...).</source>
        <translation>COM1..COM18 (經由設定檔的通訊埠對應)、裝置路徑如 /dev/ttyUSB0 或 /dev/serial/by-id/..., 或表示模擬燒錄器的 sim: 任何 ports 顯示的名稱。預設: 程式上次使用的通訊埠。最多 16 次以同時使用多個通訊埠; 再次給出的 sim 是另一個模擬燒錄器 (sim:2, sim:3 ...)。</translation>
    </message>
    <message>
        <source>AT89C1051, AT89C2051 or AT89C4051. Default: the chip the program last used.</source>
        <translation>AT89C1051、AT89C2051 或 AT89C4051。預設: 程式上次使用的晶片。</translation>
    </message>
    <message>
        <source>Messages in en (English, the default), zh_TW or zh (Traditional Chinese) or zh_CN (Simplified Chinese).</source>
        <translation>訊息語言: en (英文, 預設)、zh_TW 或 zh (繁體中文) 或 zh_CN (簡體中文)。</translation>
    </message>
    <message>
        <source>No progress bar.</source>
        <translation>不顯示進度列。</translation>
    </message>
    <message>
        <source>run, check: the job file (.at89job) that holds the chip, the image and its SHA-256, the steps, the ports, the serial numbers and the log. Goes with --json (run), --quiet and --lang only.</source>
        <translation>run, check: 工作檔 (.at89job), 內含晶片、映像檔及其 SHA-256、步驟、通訊埠、序號與記錄檔。只能與 --json (run)、--quiet 和 --lang 一起使用。</translation>
    </message>
    <message>
        <source>Standard output in JSON Lines for scripts: one object a line, &quot;event&quot; and &quot;schema&quot; in each (see the manual page); no progress bar. Messages for people stay on standard error.</source>
        <translation>標準輸出使用給腳本讀取的 JSON Lines: 每行一個物件, 每個都含 &quot;event&quot; 與 &quot;schema&quot; (參閱使用手冊); 不顯示進度列。給人看的訊息仍輸出到標準錯誤。</translation>
    </message>
    <message>
        <source>program, auto: program a HEX file that has damaged records (they are left out) instead of stopping.</source>
        <translation>program, auto: 燒錄含有損壞記錄的 HEX 檔案 (略過損壞的記錄), 而不是停止。</translation>
    </message>
    <message>
        <source>program, verify, auto: use the part of FILE that fits the chip, 0000 to its last address, when FILE holds data past it (otherwise the command stops with status 2 before anything is sent).</source>
        <translation>program, verify, auto: 當 FILE 含有超出晶片的資料時, 只使用 FILE 中符合晶片的部分, 即 0000 到晶片的最後位址 (否則指令在傳送任何資料前以狀態 2 停止)。</translation>
    </message>
    <message>
        <source>read: save as bin (the raw 4096-byte image) or hex (Intel HEX), whatever the file&apos;s name.</source>
        <translation>read: 存成 bin (4096 位元組的原始映像) 或 hex (Intel HEX), 不論檔名為何。</translation>
    </message>
    <message>
        <source>auto: do not erase first.</source>
        <translation>auto: 不先抹除。</translation>
    </message>
    <message>
        <source>auto: do not check blank.</source>
        <translation>auto: 不檢查空白。</translation>
    </message>
    <message>
        <source>auto: do not verify.</source>
        <translation>auto: 不檢驗。</translation>
    </message>
    <message>
        <source>auto: do not write lock bits.</source>
        <translation>auto: 不寫入保密位元。</translation>
    </message>
    <message>
        <source>Append one CSV line per port and chip command to FILE (made, with a header line, when it is new). A file that is not such a log, or that is also the image, the serial-number file or a file read saves, is refused.</source>
        <translation>每個通訊埠與晶片指令在 FILE 附加一行 CSV (檔案為新檔時會建立並寫入標題行)。不是這種記錄檔的檔案, 或同時也是映像檔、序號檔或 read 所存檔案的檔案, 會被拒絕。</translation>
    </message>
    <message>
        <source>program, auto: take each chip&apos;s serial number from FILE (one number a line, the first the next new one); a chip that does not succeed gives its number back.</source>
        <translation>program, auto: 從 FILE 取得每顆晶片的序號 (每行一個號碼, 第一行是下一個新號碼); 未成功的晶片會歸還它的號碼。</translation>
    </message>
    <message>
        <source>Where the serial number goes in the image, in hex (07F0).</source>
        <translation>序號在映像中的位址, 以十六進位表示 (07F0)。</translation>
    </message>
    <message>
        <source>The serial number&apos;s size: 1, 2 (default), 3 or 4 bytes.</source>
        <translation>序號的大小: 1、2 (預設)、3 或 4 位元組。</translation>
    </message>
    <message>
        <source>little (default: least significant byte first) or big.</source>
        <translation>little (預設: 低位元組在前) 或 big。</translation>
    </message>
    <message>
        <source>--%1 was given %2 times; give it once.</source>
        <translation>--%1 給了 %2 次; 請只給一次。</translation>
    </message>
    <message>
        <source>Unknown chip &quot;%1&quot;: use AT89C1051, AT89C2051 or AT89C4051.</source>
        <translation>不明的晶片 &quot;%1&quot;: 請使用 AT89C1051、AT89C2051 或 AT89C4051。</translation>
    </message>
    <message>
        <source>Nothing was programmed; give --accept-damaged to program it all the same.</source>
        <translation>未燒錄任何晶片; 若仍要燒錄, 請加上 --accept-damaged。</translation>
    </message>
    <message>
        <source>Unknown format &quot;%1&quot;: use bin or hex.</source>
        <translation>不明的格式 &quot;%1&quot;: 請使用 bin 或 hex。</translation>
    </message>
    <message>
        <source>Serial numbers go into the chips being programmed: --serial-file and its options work with program and auto only.</source>
        <translation>序號是寫入正在燒錄的晶片: --serial-file 及其選項只能用於 program 與 auto。</translation>
    </message>
    <message>
        <source>Serial numbers need both --serial-file FILE and --serial-address ADDR.</source>
        <translation>序號需要同時給出 --serial-file FILE 與 --serial-address ADDR。</translation>
    </message>
    <message>
        <source>Unknown --serial-address &quot;%1&quot;: give the address in hex, as the hex view shows it (07F0 or 0x7F0).</source>
        <translation>不明的 --serial-address &quot;%1&quot;: 請以十六進位給出位址, 如十六進位顯示區所示 (07F0 或 0x7F0)。</translation>
    </message>
    <message>
        <source>Unknown --serial-bytes &quot;%1&quot;: use 1, 2, 3 or 4.</source>
        <translation>不明的 --serial-bytes &quot;%1&quot;: 請使用 1、2、3 或 4。</translation>
    </message>
    <message>
        <source>Unknown --serial-order &quot;%1&quot;: use little or big.</source>
        <translation>不明的 --serial-order &quot;%1&quot;: 請使用 little 或 big。</translation>
    </message>
    <message>
        <source>the image file</source>
        <translation>映像檔</translation>
    </message>
    <message>
        <source>the file read saves for --port %1</source>
        <translation>--port %1 的 read 所存的檔案</translation>
    </message>
    <message>
        <source>the file read saves</source>
        <translation>read 所存的檔案</translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot; and %3 &quot;%4&quot; are one file</source>
        <translation>%1 &quot;%2&quot; 與 %3 &quot;%4&quot; 是同一個檔案</translation>
    </message>
    <message>
        <source>: give each its own file. Nothing was done.</source>
        <translation>: 請各給一個檔案。未執行任何動作。</translation>
    </message>
    <message>
        <source>Cannot write to standard output: %1.</source>
        <translation>無法寫入標準輸出: %1。</translation>
    </message>
    <message>
        <source>%1 passed, %2 failed</source>
        <translation>%1 個成功, %2 個失敗</translation>
    </message>
    <message>
        <source>the lock of %1</source>
        <translation>%1 的鎖定檔</translation>
    </message>
    <message>
        <source>--log and --log-db are two places for the log: give one.</source>
        <translation>--log 與 --log-db 是記錄檔的兩個去處: 請只給一個。</translation>
    </message>
    <message>
        <source>Unknown %1 &quot;%2&quot;: give a whole number, 0 to %3.</source>
        <translation>不明的 %1 &quot;%2&quot;: 請給出 0 到 %3 的整數。</translation>
    </message>
    <message>
        <source>--serial-start</source>
        <translation>--serial-start</translation>
    </message>
    <message>
        <source>series says what it found in plain text: leave out --json.</source>
        <translation>series 以純文字說明它找到的內容: 請省略 --json。</translation>
    </message>
    <message>
        <source>number</source>
        <translation>號碼</translation>
    </message>
    <message>
        <source>Series &quot;%1&quot; in the %2: first number %3, %4 bytes</source>
        <translation>%2 中的序號系列 &quot;%1&quot;: 第一個號碼 %3, %4 位元組</translation>
    </message>
    <message>
        <source>Next number: %1</source>
        <translation>下一個號碼: %1</translation>
    </message>
    <message>
        <source>Used:        %1</source>
        <translation>已使用:     %1</translation>
    </message>
    <message>
        <source>Given back:  %1</source>
        <translation>已歸還:     %1</translation>
    </message>
    <message>
        <source>none</source>
        <translation>無</translation>
    </message>
    <message>
        <source>Reserved:    none</source>
        <translation>已保留:     無</translation>
    </message>
    <message>
        <source>the series &quot;%1&quot; in the %2</source>
        <translation>%2 中的序號系列 &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Serial: %1 from %2, %3 at %4, most significant first</source>
        <translation>序號:   %1 取自 %2, %3 位於 %4, 高位元組在前</translation>
    </message>
    <message>
        <source>Serial: %1 from %2, %3 at %4, least significant first</source>
        <translation>序號:   %1 取自 %2, %3 位於 %4, 低位元組在前</translation>
    </message>
    <message>
        <source>Log:    the %1</source>
        <translation>記錄檔: %1</translation>
    </message>
    <message>
        <source>program, auto: take each chip&apos;s serial number from a series in a PostgreSQL database that several stations share, instead of a file: a libpq URL such as postgresql://user@host/prod or postgresql://user@/prod?host=/run/postgresql, with no password in it (libpq takes it from ~/.pgpass or PGPASSWORD). Needs --serial-series.</source>
        <translation>program, auto: 從多個工作站共用的 PostgreSQL 資料庫中的序號系列 (而非檔案) 取得每顆晶片的序號: libpq URL, 例如 postgresql://user@host/prod 或 postgresql://user@/prod?host=/run/postgresql, 其中不含密碼 (libpq 從 ~/.pgpass 或 PGPASSWORD 取得密碼)。需要 --serial-series。</translation>
    </message>
    <message>
        <source>The series of --serial-db the numbers come from. A new series needs --serial-start.</source>
        <translation>號碼所來自的 --serial-db 序號系列。新的序號系列需要 --serial-start。</translation>
    </message>
    <message>
        <source>The first number of a new --serial-series (it is made with it and --serial-bytes); for a series that exists it must be the one it was made with.</source>
        <translation>新 --serial-series 的第一個號碼 (序號系列以它與 --serial-bytes 建立); 對已存在的序號系列, 它必須是建立時所用的號碼。</translation>
    </message>
    <message>
        <source>Store one row per port and chip command in the log of a PostgreSQL database (a libpq URL, as for --serial-db), with the CSV&apos;s columns and the station. While the database cannot be reached the rows wait in a spool file beside the settings and the next run sends them.</source>
        <translation>每個通訊埠與晶片指令在 PostgreSQL 資料庫的記錄中存入一列 (libpq URL, 與 --serial-db 相同), 含 CSV 的各欄與工作站。無法連線到資料庫時, 這些列會暫存在設定檔旁的暫存檔中, 由下一次執行送出。</translation>
    </message>
    <message>
        <source>How the database names this station: its reserved serial numbers and its log rows. Default: the host name.</source>
        <translation>資料庫如何稱呼這個工作站: 它所保留的序號與它的記錄列。預設: 主機名稱。</translation>
    </message>
    <message>
        <source>--serial-file and --serial-db are two places for the numbers: give one.</source>
        <translation>--serial-file 與 --serial-db 是號碼的兩個來源: 請只給一個。</translation>
    </message>
    <message>
        <source>A shared series needs both --serial-db URL and --serial-series NAME.</source>
        <translation>共用的序號系列需要同時給出 --serial-db URL 與 --serial-series NAME。</translation>
    </message>
    <message>
        <source>--serial-start is the first number of a --serial-series.</source>
        <translation>--serial-start 是 --serial-series 的第一個號碼。</translation>
    </message>
    <message>
        <source>Serial numbers need both --serial-db URL and --serial-address ADDR.</source>
        <translation>序號需要同時給出 --serial-db URL 與 --serial-address ADDR。</translation>
    </message>
    <message>
        <source>Nothing was programmed; set &quot;overwrite&quot;: true in &quot;serial&quot; to write the number over it.</source>
        <translation>未燒錄任何資料; 若要把序號寫在其上, 請在 &quot;serial&quot; 中設定 &quot;overwrite&quot;: true。</translation>
    </message>
    <message>
        <source>Write the serial number over bytes the image file holds there. Without it a number that would go over firmware (any byte the file gives there but FF) stops the command before any chip is touched.</source>
        <translation>把序號寫在映像檔於該處所含的位元組之上。不加此選項時, 會寫在韌體上的序號 (檔案在該處給出的任何非 FF 位元組) 會在碰到任何晶片之前停止指令。</translation>
    </message>
    <message>
        <source>Nothing was programmed; give --serial-overwrite to write the number over it.</source>
        <translation>未燒錄任何資料; 若要把序號寫在其上, 請加上 --serial-overwrite。</translation>
    </message>
    <message>
        <source>Usage: at89c2051-cli serials list FILE | serials release FILE NUMBER [--force]</source>
        <translation>用法: at89c2051-cli serials list FILE | serials release FILE NUMBER [--force]</translation>
    </message>
    <message>
        <source>serials says what it found in plain text: leave out --json.</source>
        <translation>serials 以純文字說明它找到的內容: 請去掉 --json。</translation>
    </message>
    <message>
        <source>--force goes with release, not with list.</source>
        <translation>--force 與 release 一起使用, 不與 list 一起使用。</translation>
    </message>
    <message>
        <source>Serial-number file &quot;%1&quot;, journal &quot;%2&quot;</source>
        <translation>序號檔 &quot;%1&quot;, 日誌 &quot;%2&quot;</translation>
    </message>
    <message>
        <source>the journal of %1</source>
        <translation>%1 的日誌</translation>
    </message>
    <message>
        <source>report: write the batch record as one HTML page to FILE (charts inline, nothing fetched; it prints on A4).</source>
        <translation>report：將批次記錄寫成一個 HTML 頁面至 FILE（圖表內嵌、不取用任何外部資源；可印在 A4 上）。</translation>
    </message>
    <message>
        <source>report: write the batch record as a PDF to FILE.</source>
        <translation>report：將批次記錄寫成 PDF 至 FILE。</translation>
    </message>
    <message>
        <source>report: count only the lines of the job file of this name.</source>
        <translation>report：只計入此檔名之工作檔的行。</translation>
    </message>
    <message>
        <source>report: count only the lines from this time on (ISO 8601; local time unless it has an offset or Z).</source>
        <translation>report：只計入此時間起的行（ISO 8601；未帶時差或 Z 時為當地時間）。</translation>
    </message>
    <message>
        <source>report: count only the lines before this time (ISO 8601, as --since).</source>
        <translation>report：只計入此時間之前的行（ISO 8601，同 --since）。</translation>
    </message>
    <message>
        <source>--%1 &quot;%2&quot; is no time: give it as ISO 8601, 2026-12-13 or 2026-12-13T08:00 (local time) or 2026-12-13T08:00Z (UTC).</source>
        <translation>--%1「%2」不是時間：請以 ISO 8601 表示，例如 2026-12-13 或 2026-12-13T08:00（當地時間）或 2026-12-13T08:00Z（UTC）。</translation>
    </message>
    <message>
        <source>Usage: at89c2051-cli report LOG.csv... or report --log-db URL, with --html FILE, --pdf FILE or --json.</source>
        <translation>用法：at89c2051-cli report LOG.csv... 或 report --log-db URL，並加上 --html FILE、--pdf FILE 或 --json。</translation>
    </message>
    <message>
        <source>The record &quot;%1&quot; would overwrite the log &quot;%2&quot;; give another file.</source>
        <translation>記錄「%1」會覆寫記錄檔「%2」；請指定其他檔案。</translation>
    </message>
    <message>
        <source>--html and --pdf name the same file &quot;%1&quot;.</source>
        <translation>--html 與 --pdf 指向同一個檔案「%1」。</translation>
    </message>
    <message>
        <source>%1 chips: %2 passed, %3 failed, %4 stopped; yield %5.</source>
        <translation>%1 顆晶片：%2 顆通過、%3 顆失敗、%4 顆中止；良率 %5。</translation>
    </message>
    <message>
        <source>Lines that could not be read: %1 (named in the record).</source>
        <translation>無法讀取的行數：%1（記錄中列出）。</translation>
    </message>
    <message>
        <source>--station needs a name; leave it out to use the host name (%1).</source>
        <translation>--station 需要一個名稱; 若要使用主機名稱 (%1), 請省略它。</translation>
    </message>
    <message>
        <source>Usage: at89c2051-cli series list URL NAME | series release URL NAME NUMBER [--force]</source>
        <translation>用法: at89c2051-cli series list URL NAME | series release URL NAME NUMBER [--force]</translation>
    </message>
    <message>
        <source>Series &quot;%1&quot; in the %2: first number %3, 1 byte</source>
        <translation>%2 中的序號系列 &quot;%1&quot;: 第一個號碼 %3, 1 位元組</translation>
    </message>
    <message>
        <source>--%1 does not go with --job: the job decides the chip, the image, the steps, the ports, the serial numbers and the log. --job goes with --json, --quiet, --trace and --lang.</source>
        <translation>--%1 不能與 --job 一起使用: 晶片、映像檔、步驟、通訊埠、序號與記錄檔都由工作檔決定。--job 只能與 --json、--quiet、--trace 和 --lang 一起使用。</translation>
    </message>
    <message>
        <source>series release, serials release: give back a number whose station or run is gone, once you have checked that no chip that passed carries it (the chip on that bench, the log).</source>
        <translation>series release, serials release: 在確認沒有已成功的晶片帶有該號碼後 (該工作台上的晶片、記錄), 歸還其工作站或執行已不在的號碼。</translation>
    </message>
    <message>
        <source>%1 before the command began; nothing was done.</source>
        <translation>%1, 在命令開始之前; 什麼都沒有做。</translation>
    </message>
    <message>
        <source>%1 as the command ended; it was done.</source>
        <translation>%1, 在命令結束時; 命令已完成。</translation>
    </message>
    <message>
        <source>--%1 does nothing with %2, which programs and checks no image: it goes with program, verify and auto.</source>
        <translation>--%1 對 %2 不起作用, %2 既不燒錄也不檢查映像: 它用於 program、verify 和 auto。</translation>
    </message>
    <message>
        <source>--%1 does nothing with %2: serial numbers go into the chips being programmed, and the serial options work with program and auto only.</source>
        <translation>--%1 對 %2 不起作用: 序號寫入正在燒錄的晶片, 序號選項只用於 program 和 auto。</translation>
    </message>
    <message>
        <source>standard output</source>
        <translation>標準輸出</translation>
    </message>
    <message>
        <source>standard error</source>
        <translation>標準錯誤</translation>
    </message>
    <message>
        <source>Write every event on the ports&apos; lines to FILE (- for standard error), one a line: the milliseconds since the command began, the port, the step, the direction (&gt; to the box, &lt; from it, = the line itself) and the event: open, queue sizes, DTR, purge, each byte written and each block read in hex with its printable form. The command&apos;s pacing stays as it is.</source>
        <translation>把通訊埠線路上的每個事件寫入 FILE (- 為標準錯誤), 每行一個: 自指令開始的毫秒數、通訊埠、步驟、方向 (&gt; 送往燒錄器, &lt; 來自燒錄器, = 線路本身) 與事件: 開啟、佇列大小、DTR、清除、每個寫出的位元組與每個讀到的區塊, 以十六進位及其可列印形式表示。指令的節奏不受影響。</translation>
    </message>
    <message>
        <source>serial %1</source>
        <translation>序號 %1</translation>
    </message>
    <message>
        <source>Cannot write the trace &quot;%1&quot;: %2.</source>
        <translation>無法寫入追蹤檔 &quot;%1&quot;: %2。</translation>
    </message>
    <message>
        <source>Drives the AT89C1051/2051/4051 serial programmer from the command line.

Commands:
  dump FILE         print the hex view of a .bin, .tsk or .hex file, its CRC-32
                    and SHA-256, those of the image for the chip, and its checksum
  ports             list COM1..COM18 with the device each opens, and the serial
                    devices found
  identify          reset and identify the programmer
  erase             erase the chip
  blank-check       check that the chip is blank
  program FILE      program the chip with FILE
  read FILE         read the chip and save it to FILE: its 4096-byte image, or
                    Intel HEX covering the chip for .hex and .ihx (see --format)
  verify FILE       compare the chip with FILE; when they differ, how many bytes
                    and the first 16 of them
  lock 1|2|all      write lock bit 1, 2 or both
  auto FILE         erase, check blank, program, verify and lock
  run               with --job FILE: run the job&apos;s steps on its ports
  check             with --job FILE: read the job and its image, say what a run
                    would do, and send nothing
  series list URL NAME
                    show a shared serial-number series: the next number, the
                    numbers given back and those reserved, with their station
  series release URL NAME NUMBER [--force]
                    give back a number left reserved by a station that is gone
  serials list FILE
                    show a serial-number file: the next number, the numbers given
                    back and those reserved by runs, with their station and process
  serials release FILE NUMBER [--force]
                    give back a number reserved by a run that is gone
  report LOG.csv... the batch record of production logs (or of --log-db URL):
                    --html FILE, --pdf FILE, --json

Several --port options run the command on all the ports at once (read then needs
{port} in FILE); at the end one line per port says its result and time, and one
line how many passed and failed.

Exit status: 0 success, 1 the operation failed (not blank, verify failed, a short
read-back), 2 bad usage or a file that cannot be read or written, 3 a port that cannot
be opened, a programmer that does not answer or a line that stopped working, 128 + the
signal&apos;s number: a command stopped by Ctrl-C (130), SIGTERM (143) or SIGHUP (129).
With several ports: 0 when every port succeeded, else the highest status of any port.</source>
        <translation>以命令列操作 AT89C1051/2051/4051 序列埠燒錄器。

指令:
  dump FILE         顯示 .bin、.tsk 或 .hex 檔案的十六進位內容、它的 CRC-32
                    與 SHA-256、晶片映像的 CRC-32 與 SHA-256, 以及檢查值
  ports             列出 COM1..COM18 各自開啟的裝置, 以及找到的序列埠裝置
  identify          重置並識別燒錄器
  erase             抹除晶片
  blank-check       檢查晶片是否空白
  program FILE      以 FILE 燒錄晶片
  read FILE         讀取晶片並存入 FILE: 4096 位元組的映像, 或對 .hex 與 .ihx
                    存成涵蓋整個晶片的 Intel HEX (參閱 --format)
  verify FILE       比對晶片與 FILE; 不同時顯示有幾個位元組不同及其中前 16 個
  lock 1|2|all      寫入保密位元 1、2 或兩者
  auto FILE         抹除、檢查空白、燒錄、檢驗並寫入保密位元
  run               配合 --job FILE: 在工作檔的通訊埠上執行它的步驟
  check             配合 --job FILE: 讀取工作檔與其映像檔, 說明執行時會做什麼,
                    不傳送任何資料
  series list URL NAME
                    顯示共用的序號系列: 下一個號碼、已歸還的號碼與保留中的號碼
                    及其工作站
  series release URL NAME NUMBER [--force]
                    歸還已停止的工作站所保留的號碼
  serials list FILE
                    顯示序號檔: 下一個號碼、已歸還的號碼, 以及各次執行所保留的號碼與其工作站和行程
  serials release FILE NUMBER [--force]
                    歸還其執行已不在時所保留的號碼
  report LOG.csv... 生產記錄檔（或 --log-db URL）的批次記錄：
                    --html FILE、--pdf FILE、--json

多個 --port 選項會同時在所有通訊埠上執行指令 (此時 read 的 FILE 需含
{port}); 結束時每個通訊埠一行顯示結果與時間, 另有一行顯示成功與失敗的數目。

結束狀態: 0 成功, 1 操作失敗 (不是空白、檢驗失敗、讀回不足), 2 用法錯誤或
檔案無法讀寫, 3 通訊埠無法開啟、燒錄器沒有回應或連線中斷, 128 + 訊號編號: 指令被
Ctrl-C (130)、SIGTERM (143) 或 SIGHUP (129) 中止。
多個通訊埠時: 全部成功為 0, 否則為各通訊埠中最高的狀態值。</translation>
    </message>
</context>
<context>
    <name>common</name>
    <message>
        <source>Write error</source>
        <translation>寫入錯誤</translation>
    </message>
</context>
<context>
    <name>database</name>
    <message>
        <source>The PostgreSQL driver of Qt is not installed: install the package %1 (apt install %1) to use a database.</source>
        <translation>Qt 的 PostgreSQL 驅動程式未安裝: 要使用資料庫, 請安裝套件 %1 (apt install %1)。</translation>
    </message>
    <message>
        <source>The %1 cannot be reached: %2.</source>
        <translation>無法連線到%1: %2。</translation>
    </message>
    <message>
        <source>The %1 refused %2: %3.</source>
        <translation>%1 拒絕了%2: %3。</translation>
    </message>
    <message>
        <source>The port &quot;%1&quot; in the database URL is no port number (1 to 65535).</source>
        <translation>資料庫 URL 中的通訊埠 &quot;%1&quot; 不是埠號 (1 到 65535)。</translation>
    </message>
    <message>
        <source>(the default database)</source>
        <translation>(預設資料庫)</translation>
    </message>
    <message>
        <source>the local socket</source>
        <translation>本機 socket</translation>
    </message>
    <message>
        <source>database &quot;%1&quot; on %2</source>
        <translation>%2 上的資料庫 &quot;%1&quot;</translation>
    </message>
    <message>
        <source>The database URL must begin with postgresql:// or postgres:// (postgresql://user@host/database).</source>
        <translation>資料庫 URL 必須以 postgresql:// 或 postgres:// 開頭 (postgresql://user@host/database)。</translation>
    </message>
    <message>
        <source>The database URL holds a password; it was not used. Put the password in ~/.pgpass (or the file PGPASSFILE names, or PGPASSWORD) and give the URL without it.</source>
        <translation>資料庫 URL 含有密碼; 該密碼未被使用。請將密碼放在 ~/.pgpass (或 PGPASSFILE 指定的檔案, 或 PGPASSWORD) 中, 並給出不含密碼的 URL。</translation>
    </message>
    <message>
        <source>The database URL has a broken %XX escape in its %1.</source>
        <translation>資料庫 URL 的%1中有損壞的 %XX 跳脫字元。</translation>
    </message>
    <message>
        <source>database name</source>
        <translation>資料庫名稱</translation>
    </message>
    <message>
        <source>user name</source>
        <translation>使用者名稱</translation>
    </message>
    <message>
        <source>The database URL names several hosts; give one.</source>
        <translation>資料庫 URL 指定了多個主機; 請只給一個。</translation>
    </message>
    <message>
        <source>The database URL has an IPv6 address without its closing ].</source>
        <translation>資料庫 URL 中的 IPv6 位址缺少結尾的 ]。</translation>
    </message>
    <message>
        <source>The database URL has something after its IPv6 address&apos;s ].</source>
        <translation>資料庫 URL 的 IPv6 位址的 ] 之後還有其他內容。</translation>
    </message>
    <message>
        <source>The database URL has a : without a port after it.</source>
        <translation>資料庫 URL 中有個 : 之後沒有埠號。</translation>
    </message>
    <message>
        <source>host</source>
        <translation>主機</translation>
    </message>
    <message>
        <source>The database URL has a parameter that is not key=value: give ?sslmode=require&amp;connect_timeout=5 and the like.</source>
        <translation>資料庫 URL 中有不是 key=value 的參數: 請給出 ?sslmode=require&amp;connect_timeout=5 之類的參數。</translation>
    </message>
    <message>
        <source>The database URL has a parameter &quot;%1&quot; that libpq knows no such name for.</source>
        <translation>資料庫 URL 中的參數 &quot;%1&quot; 不是 libpq 認得的名稱。</translation>
    </message>
    <message>
        <source>The database URL&apos;s parameter &quot;%1&quot; holds a ;, which cannot be passed on.</source>
        <translation>資料庫 URL 的參數 &quot;%1&quot; 含有 ;, 無法傳遞。</translation>
    </message>
    <message>
        <source>%1 The log lines go to the spool file &quot;%2&quot; until it can; the next run sends them.</source>
        <translation>%1 在能夠連線之前, 記錄列會存入暫存檔 &quot;%2&quot;; 下一次執行會送出它們。</translation>
    </message>
    <message>
        <source>a log line</source>
        <translation>一筆記錄列</translation>
    </message>
    <message>
        <source>%1 The log line was not kept either: %2</source>
        <translation>%1 該記錄列也未能保存: %2</translation>
    </message>
    <message>
        <source>%1 The log line went to the spool file &quot;%2&quot;; the next run sends it.</source>
        <translation>%1 該記錄列已存入暫存檔 &quot;%2&quot;; 下一次執行會送出它。</translation>
    </message>
    <message>
        <source>the spool file &quot;%1&quot; cannot be locked (lock file &quot;%1.lock&quot;)</source>
        <translation>暫存檔 &quot;%1&quot; 無法鎖定 (鎖定檔 &quot;%1.lock&quot;)</translation>
    </message>
    <message>
        <source>The spool file &quot;%1&quot; cannot be read: %2</source>
        <translation>暫存檔 &quot;%1&quot; 無法讀取: %2</translation>
    </message>
    <message>
        <source>The spool file &quot;%1&quot; cannot be written: %2</source>
        <translation>暫存檔 &quot;%1&quot; 無法寫入: %2</translation>
    </message>
    <message>
        <source>a transaction</source>
        <translation>一項交易</translation>
    </message>
    <message>
        <source>the lock for its tables</source>
        <translation>其資料表的鎖定</translation>
    </message>
    <message>
        <source>a look at its tables</source>
        <translation>查看其資料表</translation>
    </message>
    <message>
        <source>a look at its tables&apos; version</source>
        <translation>查看其資料表的版本</translation>
    </message>
    <message>
        <source>The %1 holds tables of version %2, newer than this program knows (%3): use the newer program there.</source>
        <translation>%1 的資料表版本為 %2, 比本程式所知的 (%3) 新: 請在那裡使用較新的程式。</translation>
    </message>
    <message>
        <source>The %1 holds no tables of this program yet: the first run with a --serial-start makes them.</source>
        <translation>%1 還沒有本程式的資料表: 第一次以 --serial-start 執行時會建立它們。</translation>
    </message>
    <message>
        <source>making its tables</source>
        <translation>建立其資料表</translation>
    </message>
    <message>
        <source>the end of a transaction</source>
        <translation>交易的結束</translation>
    </message>
    <message>
        <source>a look at its series</source>
        <translation>查看其序號系列</translation>
    </message>
    <message>
        <source>The %1 has no serial-number series &quot;%2&quot;: give --serial-start with the first number to make it.</source>
        <translation>%1 沒有序號系列 &quot;%2&quot;: 請以 --serial-start 給出第一個號碼來建立它。</translation>
    </message>
    <message>
        <source>making the series</source>
        <translation>建立序號系列</translation>
    </message>
    <message>
        <source>The serial-number series &quot;%1&quot; in the %2 began at %3, not at %4: give its own --serial-start, or none.</source>
        <translation>%2 中的序號系列 &quot;%1&quot; 從 %3 開始, 而不是 %4: 請給出它自己的 --serial-start, 或不給。</translation>
    </message>
    <message>
        <source>The serial-number series &quot;%1&quot; in the %2 holds numbers of %3 bytes, not %4: give --serial-bytes %3.</source>
        <translation>%2 中的序號系列 &quot;%1&quot; 的號碼為 %3 位元組, 而非 %4: 請給出 --serial-bytes %3。</translation>
    </message>
    <message>
        <source>the serial-number series &quot;%1&quot; in the %2</source>
        <translation>%2 中的序號系列 &quot;%1&quot;</translation>
    </message>
    <message>
        <source>a look at the numbers given back</source>
        <translation>查看已歸還的號碼</translation>
    </message>
    <message>
        <source>the next number</source>
        <translation>下一個號碼</translation>
    </message>
    <message>
        <source>The next number of the serial-number series &quot;%1&quot;, %2, is larger than %3, the largest the serial number&apos;s bytes hold.</source>
        <translation>序號系列 &quot;%1&quot; 的下一個號碼 %2 大於 %3, 即序號的位元組所能容納的最大值。</translation>
    </message>
    <message>
        <source>the reservation of a number</source>
        <translation>保留號碼</translation>
    </message>
    <message>
        <source>a change of a number&apos;s state</source>
        <translation>變更號碼的狀態</translation>
    </message>
    <message>
        <source>it is no longer reserved for this station</source>
        <translation>它已不再為本工作站保留</translation>
    </message>
    <message>
        <source>number %1 of the serial-number series &quot;%2&quot; was not marked %3 (it stays reserved): %4</source>
        <translation>序號系列 &quot;%2&quot; 的號碼 %1 未標為%3 (仍保持保留): %4</translation>
    </message>
    <message>
        <source>used</source>
        <translation>已使用</translation>
    </message>
    <message>
        <source>given back</source>
        <translation>已歸還</translation>
    </message>
    <message>
        <source>a look at its numbers</source>
        <translation>查看其號碼</translation>
    </message>
    <message>
        <source>the release of a number</source>
        <translation>釋放號碼</translation>
    </message>
    <message>
        <source>Number %1 of %2 is given back; it is handed out again before any new one.</source>
        <translation>%2 的號碼 %1 已歸還; 它會在任何新號碼之前再次發出。</translation>
    </message>
    <message>
        <source>Reserved:    %1 by %2, process %3, since %4 (%5)</source>
        <translation>已保留:     %1, 由 %2, 行程 %3, 自 %4 起 (%5)</translation>
    </message>
    <message>
        <source>still connected</source>
        <translation>仍在連線</translation>
    </message>
    <message>
        <source>no longer connected</source>
        <translation>已不再連線</translation>
    </message>
    <message>
        <source>The %1 gave no answer in time to %2.</source>
        <translation>%1 未及時回應%2。</translation>
    </message>
    <message>
        <source>The database URL cannot be used: %1.</source>
        <translation>資料庫 URL 無法使用: %1。</translation>
    </message>
    <message>
        <source>The %1 refused the connection: %2.</source>
        <translation>%1 拒絕了連線: %2。</translation>
    </message>
    <message>
        <source>an earlier call to it got no answer</source>
        <translation>先前對它的呼叫沒有得到回應</translation>
    </message>
    <message>
        <source>a setting</source>
        <translation>一項設定</translation>
    </message>
    <message>
        <source>no answer before the run stopped</source>
        <translation>在執行停止前沒有回應</translation>
    </message>
    <message>
        <source>no answer in time</source>
        <translation>未及時回應</translation>
    </message>
    <message>
        <source>%1 The log line went to the spool file &quot;%2&quot;.</source>
        <translation>%1 該記錄列已存入暫存檔 &quot;%2&quot;。</translation>
    </message>
    <message>
        <source>The %1 holds a damaged table at89_schema (%2): a person who looks after it should mend it.</source>
        <translation>%1 的資料表 at89_schema 已損壞 (%2): 請由負責維護的人修復。</translation>
    </message>
    <message>
        <source>it holds no version</source>
        <translation>其中沒有版本</translation>
    </message>
    <message>
        <source>the upgrade of its tables</source>
        <translation>升級其資料表</translation>
    </message>
    <message>
        <source>it holds no database id</source>
        <translation>其中沒有資料庫識別碼</translation>
    </message>
    <message>
        <source>a look at this user&apos;s rights</source>
        <translation>查看此使用者的權限</translation>
    </message>
    <message>
        <source>The %1 does not give this user what it needs: %2 (GRANT it, as the README shows).</source>
        <translation>%1 沒有給此使用者所需的權限: %2 (請依 README 所示以 GRANT 授予)。</translation>
    </message>
    <message>
        <source>number %1 of the serial-number series &quot;%2&quot; is the chip&apos;s, but was not marked used: %3 The mark went to the spool file &quot;%4&quot;; the next run sends it.</source>
        <translation>序號系列 &quot;%2&quot; 的號碼 %1 屬於該晶片, 但未標為已使用: %3 該標記已存入暫存檔 &quot;%4&quot;; 下一次執行會送出它。</translation>
    </message>
    <message>
        <source>Number %1 of %2 is not reserved: only a reserved number is given back.</source>
        <translation>%2 的號碼 %1 未被保留: 只有保留中的號碼才能歸還。</translation>
    </message>
    <message>
        <source>Number %1 of %2 is held by %3, process %4, which is %5: it was not given back. That run gives it back, or keeps it for its chip, when the chip is done.</source>
        <translation>%2 的號碼 %1 由 %3 (行程 %4) 持有, 它%5: 號碼未歸還。該次執行會在晶片完成時歸還它, 或留給它的晶片。</translation>
    </message>
    <message>
        <source>Number %1 of %2 is reserved by %3, process %4, which is %5; a chip that passed may carry it. Check the chip on that station&apos;s bench and its log rows or spool, then give the number back with --force.</source>
        <translation>%2 的號碼 %1 由 %3 (行程 %4) 保留, 它%5; 已成功的晶片可能帶有此號碼。請檢查該工作站工作台上的晶片及其記錄列或暫存檔, 然後以 --force 歸還此號碼。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no regular file (a FIFO, a device, a socket or a folder): it cannot be the log&apos;s spool file or its lock; move it away.</source>
        <translation>&quot;%1&quot; 不是一般檔案 (而是 FIFO、裝置、socket 或資料夾): 它不能作為記錄的暫存檔或其鎖定檔; 請將它移走。</translation>
    </message>
    <message>
        <source>it is no regular file</source>
        <translation>它不是一般檔案</translation>
    </message>
    <message>
        <source>the file &quot;%1&quot; cannot be written: %2</source>
        <translation>檔案 &quot;%1&quot; 無法寫入: %2</translation>
    </message>
    <message>
        <source>Lines of the spool file &quot;%1&quot; that the %2 refused could not be moved aside: %3</source>
        <translation>暫存檔 &quot;%1&quot; 中被%2拒絕的行無法移到一旁: %3</translation>
    </message>
    <message>
        <source>A line of the spool file that the %1 refused for its content (or that does not read) went to &quot;%2&quot;: look at it there.</source>
        <translation>暫存檔中有一行因內容被%1拒絕 (或無法讀取), 已移到 &quot;%2&quot;: 請在那裡查看。</translation>
    </message>
    <message>
        <source>%1 lines of the spool file that the %2 refused for their content (or that do not read) went to &quot;%3&quot;: look at them there.</source>
        <translation>暫存檔中有 %1 行因內容被%2拒絕 (或無法讀取), 已移到 &quot;%3&quot;: 請在那裡查看。</translation>
    </message>
    <message>
        <source>The database URL holds a NUL character (%00), which no name may hold.</source>
        <translation>資料庫 URL 含有 NUL 字元 (%00), 任何名稱都不能含有它。</translation>
    </message>
</context>
<context>
    <name>files</name>
    <message>
        <source>Cannot read the file &quot;%1&quot;:
%2</source>
        <translation>無法讀取檔案 &quot;%1&quot;:
%2</translation>
    </message>
    <message>
        <source>Cannot save the file &quot;%1&quot;:
%2
Any existing file of that name is unchanged.</source>
        <translation>無法儲存檔案 &quot;%1&quot;:
%2
同名的原有檔案 (若有) 未被更動。</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; has %2 damaged record(s), the first on line %3.
Damaged records were not loaded: check the file before programming a chip.</source>
        <translation>檔案 &quot;%1&quot; 有 %2 筆損壞的記錄, 第一筆在第 %3 行。
損壞的記錄未載入: 燒錄前請先檢查檔案。</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; holds no data records: nothing was loaded from it.
Check the file before programming a chip.</source>
        <translation>檔案 &quot;%1&quot; 沒有任何資料記錄: 未從中載入任何資料。
燒錄前請先檢查檔案。</translation>
    </message>
    <message>
        <source>It is not a regular file but a device, a pipe, a socket or a folder.</source>
        <translation>它不是一般檔案, 而是裝置、管道、通訊端或資料夾。</translation>
    </message>
    <message>
        <source>No temporary file can be made in the folder &quot;%1&quot; (%2). A save writes the whole file to a temporary file beside it before it replaces the file.</source>
        <translation>無法在資料夾 &quot;%1&quot; 中建立暫存檔 (%2)。儲存時會先將整個檔案寫入檔案旁的暫存檔, 然後才取代該檔案。</translation>
    </message>
    <message>
        <source>The simulated chip file &quot;%1&quot; cannot be used: %2 The simulated chip starts blank.</source>
        <translation>模擬晶片檔案 &quot;%1&quot; 無法使用: %2 模擬晶片以空白狀態開始。</translation>
    </message>
    <message>
        <source>The simulated chip cannot be kept in &quot;%1&quot;: %2</source>
        <translation>無法將模擬晶片保存到 &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>It holds %1 bytes, not %2.</source>
        <translation>它有 %1 個位元組, 而非 %2 個。</translation>
    </message>
</context>
<context>
    <name>image</name>
    <message>
        <source>File CRC-32 : %1</source>
        <translation>檔案 CRC-32 : %1</translation>
    </message>
    <message>
        <source>File SHA-256 : %1</source>
        <translation>檔案 SHA-256 : %1</translation>
    </message>
    <message>
        <source>%1 image CRC-32 : %2</source>
        <translation>%1 映像 CRC-32 : %2</translation>
    </message>
    <message>
        <source>%1 image SHA-256 : %2</source>
        <translation>%1 映像 SHA-256 : %2</translation>
    </message>
    <message>
        <source>it holds %1 bytes, more than an image file of any chip (at most %2).</source>
        <translation>它有 %1 位元組, 超過任何晶片的映像檔 (最多 %2)。</translation>
    </message>
</context>
<context>
    <name>job</name>
    <message>
        <source> is missing.</source>
        <translation> 缺少。</translation>
    </message>
    <message>
        <source> is %1: give %2.</source>
        <translation> 是 %1: 請給出%2。</translation>
    </message>
    <message>
        <source> is missing: this is no job file (a job says &quot;format&quot;: &quot;%1&quot;).</source>
        <translation> 缺少: 這不是工作檔 (工作檔會記載 &quot;format&quot;: &quot;%1&quot;)。</translation>
    </message>
    <message>
        <source> is %1, not &quot;%2&quot;: this is no job file of this tool.</source>
        <translation> 是 %1, 而不是 &quot;%2&quot;: 這不是本工具的工作檔。</translation>
    </message>
    <message>
        <source> is %1: give a whole number, %2 for this tool&apos;s jobs.</source>
        <translation> 是 %1: 請給出整數, 本工具的工作檔為 %2。</translation>
    </message>
    <message>
        <source> is %1: the job was saved by a newer tool, and this one reads version %2 only.</source>
        <translation> 是 %1: 此工作檔由較新的工具儲存, 本工具只能讀取版本 %2。</translation>
    </message>
    <message>
        <source> is %1: use AT89C1051, AT89C2051 or AT89C4051.</source>
        <translation> 是 %1: 請使用 AT89C1051、AT89C2051 或 AT89C4051。</translation>
    </message>
    <message>
        <source>the image file&apos;s name</source>
        <translation>映像檔的名稱</translation>
    </message>
    <message>
        <source> is %1: give the image file&apos;s SHA-256, 64 hex digits as sha256sum prints them.</source>
        <translation> 是 %1: 請給出映像檔的 SHA-256, 即 sha256sum 印出的 64 個十六進位數字。</translation>
    </message>
    <message>
        <source> is %1: list the steps, one or more of %2.</source>
        <translation> 是 %1: 請列出步驟, 為 %2 中的一個或多個。</translation>
    </message>
    <message>
        <source>: %1 is no step of a job, which programs chips: use %2.</source>
        <translation>: %1 不是工作檔的步驟, 工作檔是用來燒錄晶片的: 請使用 %2。</translation>
    </message>
    <message>
        <source>: %1 is given twice; give each step once.</source>
        <translation>: %1 給了兩次; 每個步驟請只給一次。</translation>
    </message>
    <message>
        <source>: %1 comes after &quot;%2&quot;; steps go in the order %3.</source>
        <translation>: %1 在 &quot;%2&quot; 之後; 步驟的順序是 %3。</translation>
    </message>
    <message>
        <source> holds %1 but not program: several steps run around program. Add program, or give one step alone.</source>
        <translation> 含有 %1 但沒有 program: 這些步驟是圍繞 program 執行的。請加上 program, 或只給一個步驟。</translation>
    </message>
    <message>
        <source> is %1: list the ports, 1 to %2 of them.</source>
        <translation> 是 %1: 請列出通訊埠, 1 到 %2 個。</translation>
    </message>
    <message>
        <source> holds %1 ports: a job runs at most %2 at once.</source>
        <translation> 含有 %1 個通訊埠: 一個工作最多同時執行 %2 個。</translation>
    </message>
    <message>
        <source>: %1 is no port name: use COM1..COM18, a device path or sim.</source>
        <translation>: %1 不是通訊埠名稱: 請使用 COM1..COM18、裝置路徑或 sim。</translation>
    </message>
    <message>
        <source>: %1 is given twice; give each port once.</source>
        <translation>: %1 給了兩次; 每個通訊埠請只給一次。</translation>
    </message>
    <message>
        <source> is %1: give an object with &quot;file&quot; and &quot;address&quot;.</source>
        <translation> 是 %1: 請給出含有 &quot;file&quot; 與 &quot;address&quot; 的物件。</translation>
    </message>
    <message>
        <source>give the serial-number file&apos;s name.</source>
        <translation>請給出序號檔的名稱。</translation>
    </message>
    <message>
        <source>give the address in hex, as the hex view shows it (07FE).</source>
        <translation>請以十六進位給出位址, 如十六進位顯示區所示 (07FE)。</translation>
    </message>
    <message>
        <source>use 1, 2, 3 or 4.</source>
        <translation>請使用 1、2、3 或 4。</translation>
    </message>
    <message>
        <source>use little or big.</source>
        <translation>請使用 little 或 big。</translation>
    </message>
    <message>
        <source>: serial numbers go into the chips being programmed, and &quot;steps&quot; holds no program.</source>
        <translation>: 序號是寫入正在燒錄的晶片, 而 &quot;steps&quot; 中沒有 program。</translation>
    </message>
    <message>
        <source> is %1: give the log file&apos;s name, or leave the key out.</source>
        <translation> 是 %1: 請給出記錄檔的名稱, 或省略這個鍵。</translation>
    </message>
    <message>
        <source> is %1: use true or false.</source>
        <translation> 是 %1: 請使用 true 或 false。</translation>
    </message>
    <message>
        <source>%1: %2 bytes are too many for a job file; this is no job.</source>
        <translation>%1: %2 位元組對工作檔來說太多; 這不是工作檔。</translation>
    </message>
    <message>
        <source>%1: this is no job file: its JSON does not read (%2 at byte %3).</source>
        <translation>%1: 這不是工作檔: 它的 JSON 無法讀取 (%2, 位於第 %3 位元組)。</translation>
    </message>
    <message>
        <source>%1: this is no job file: its JSON is not an object of keys.</source>
        <translation>%1: 這不是工作檔: 它的 JSON 不是由鍵組成的物件。</translation>
    </message>
    <message>
        <source>The image &quot;%1&quot; holds %2 bytes, more than an image file of any chip (at most %3).</source>
        <translation>映像檔 &quot;%1&quot; 有 %2 位元組, 超過任何晶片的映像檔 (最多 %3)。</translation>
    </message>
    <message>
        <source>give a PostgreSQL URL (postgresql://user@host/database).</source>
        <translation>請給出 PostgreSQL URL (postgresql://user@host/database)。</translation>
    </message>
    <message>
        <source>the numbers come from &quot;file&quot; or from &quot;database&quot;, not both.</source>
        <translation>號碼來自 &quot;file&quot; 或 &quot;database&quot;, 不能兩者皆是。</translation>
    </message>
    <message>
        <source>give the name of the database&apos;s series.</source>
        <translation>請給出資料庫中序號系列的名稱。</translation>
    </message>
    <message>
        <source>give the series&apos; first number, a whole number from 0.</source>
        <translation>請給出序號系列的第一個號碼, 從 0 起的整數。</translation>
    </message>
    <message>
        <source>use true or false.</source>
        <translation>請用 true 或 false。</translation>
    </message>
    <message>
        <source> holds a NUL character (\u0000), which no name may hold.</source>
        <translation> 含有 NUL 字元 (\u0000), 任何名稱都不能含有它。</translation>
    </message>
    <message>
        <source>%1: %2 is given twice; give each key once.</source>
        <translation>%1: %2 給了兩次; 每個鍵請只給一次。</translation>
    </message>
    <message>
        <source> is %1: give the trace file&apos;s name, - for standard error, or leave the key out.</source>
        <translation> 為 %1: 請給出追蹤檔的名稱, - 表示標準錯誤, 或省略這個鍵。</translation>
    </message>
</context>
<context>
    <name>language</name>
    <message>
        <source>&amp;English</source>
        <comment>this language&apos;s own name</comment>
        <extracomment>This language&apos;s own name in its own script, with an access letter: the Language menu shows it so in every language.</extracomment>
        <translation>中文(&amp;C)</translation>
    </message>
</context>
<context>
    <name>link</name>
    <message>
        <source>Unknown error</source>
        <translation>不明的錯誤</translation>
    </message>
</context>
<context>
    <name>messages</name>
    <message>
        <source>RUN</source>
        <comment>entry 0</comment>
        <translation>執行</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>entry 1</comment>
        <translation>取消</translation>
    </message>
    <message>
        <source>Erase</source>
        <comment>entry 2</comment>
        <translation>抹除記憶體</translation>
    </message>
    <message>
        <source>Erase Flash Memory</source>
        <comment>entry 3</comment>
        <translation>抹除程式記憶體 </translation>
    </message>
    <message>
        <source>Erase Success</source>
        <comment>entry 4</comment>
        <translation>抹除完畢</translation>
    </message>
    <message>
        <source>Check Blank </source>
        <comment>entry 5</comment>
        <translation>檢查是否空白</translation>
    </message>
    <message>
        <source>Check Blank OK </source>
        <comment>entry 6</comment>
        <translation>檢查空白 成功</translation>
    </message>
    <message>
        <source>Check Blank failed </source>
        <comment>entry 7</comment>
        <translation>檢查空白 失敗(不是空白)</translation>
    </message>
    <message>
        <source>Programming </source>
        <comment>entry 8</comment>
        <translation>開始燒錄</translation>
    </message>
    <message>
        <source>Programming Success </source>
        <comment>entry 9</comment>
        <translation>燒錄成功</translation>
    </message>
    <message>
        <source>Programming Failed </source>
        <comment>entry 10</comment>
        <translation>燒錄失敗</translation>
    </message>
    <message>
        <source>Read Flash</source>
        <comment>entry 11</comment>
        <translation>讀取 Flash 內容</translation>
    </message>
    <message>
        <source>Read Form Flash Memory </source>
        <comment>entry 12</comment>
        <translation>讀取 Flash Memory 內容</translation>
    </message>
    <message>
        <source>Read Success </source>
        <comment>entry 13</comment>
        <translation>讀取完畢</translation>
    </message>
    <message>
        <source>Write Lock Bit </source>
        <comment>entry 14</comment>
        <translation>寫入保密位元</translation>
    </message>
    <message>
        <source>Write Lock Bit Success </source>
        <comment>entry 15</comment>
        <translation>寫入保密位元完畢</translation>
    </message>
    <message>
        <source>Write Lock Bit 1</source>
        <comment>entry 16</comment>
        <translation>寫入保密位元 1</translation>
    </message>
    <message>
        <source>Write Lock Bit 2</source>
        <comment>entry 17</comment>
        <translation>寫入保密位元 2</translation>
    </message>
    <message>
        <source>Write All Lock Bit</source>
        <comment>entry 18</comment>
        <translation>寫入保密位元</translation>
    </message>
    <message>
        <source>Auto Programming</source>
        <comment>entry 19</comment>
        <translation>自動燒錄</translation>
    </message>
    <message>
        <source>Auto Programming Success</source>
        <comment>entry 20</comment>
        <translation>自動燒錄 成功</translation>
    </message>
    <message>
        <source>Verify</source>
        <comment>entry 21</comment>
        <translation>檢驗內容</translation>
    </message>
    <message>
        <source>Verify Success </source>
        <comment>entry 22</comment>
        <translation>檢驗 成功</translation>
    </message>
    <message>
        <source>Verify Failed </source>
        <comment>entry 23</comment>
        <translation>檢驗 失敗</translation>
    </message>
    <message>
        <source>Part Number</source>
        <comment>entry 24</comment>
        <translation>IC 型號</translation>
    </message>
    <message>
        <source>COM. Port : 9600,N,8,2</source>
        <comment>entry 25</comment>
        <translation>通訊埠 : 9600,N,8,2</translation>
    </message>
    <message>
        <source>Start Address :</source>
        <comment>entry 27</comment>
        <translation>起始位址 :</translation>
    </message>
    <message>
        <source>Stop Address :</source>
        <comment>entry 28</comment>
        <translation>結束位址 :</translation>
    </message>
    <message>
        <source>Check Sum :</source>
        <comment>entry 29</comment>
        <translation>檢查值 :</translation>
    </message>
    <message>
        <source>Progress</source>
        <comment>entry 30</comment>
        <translation>進度</translation>
    </message>
    <message>
        <source>Connected 9600,N,8,1</source>
        <comment>entry 31</comment>
        <translation>連線中 9600,N,8,1</translation>
    </message>
    <message>
        <source>COM Port Cannot Open </source>
        <comment>entry 32</comment>
        <translation>通訊埠無法開啟 </translation>
    </message>
    <message>
        <source>Device No Response </source>
        <comment>entry 33</comment>
        <translation>裝置沒有回應 </translation>
    </message>
    <message>
        <source>The programmer&apos;s port %1 (%2) stopped working: %3. Check the cable; the next command opens the port again.</source>
        <comment>entry 34</comment>
        <extracomment>%1 the port name, %2 its device, %3 the system&apos;s reason.</extracomment>
        <translation>燒錄器的通訊埠 %1 (%2) 停止運作: %3。請檢查連接線; 下一個指令會重新開啟通訊埠。</translation>
    </message>
    <message>
        <source>COM Port Lost </source>
        <comment>entry 35</comment>
        <translation>通訊埠連線中斷 </translation>
    </message>
    <message>
        <source>Read %1 of %2 bytes</source>
        <comment>entry 36</comment>
        <extracomment>%1 the bytes that arrived, %2 the chip&apos;s size.</extracomment>
        <translation>共 %2 位元組, 只讀到 %1 位元組</translation>
    </message>
    <message>
        <source>No byte of the chip&apos;s %1 bytes arrived</source>
        <comment>entry 37</comment>
        <translation>晶片的 %1 位元組一個也沒有收到</translation>
    </message>
    <message>
        <source>Verify Failed: %1 of %2 bytes came back</source>
        <comment>entry 38</comment>
        <translation>檢驗 失敗: %2 位元組只傳回 %1 位元組</translation>
    </message>
    <message>
        <source>All %1 bytes match.</source>
        <comment>entry 39</comment>
        <extracomment>What a verify found: %1 the bytes compared; the address of the one that differs; the count that differ, %2 the address of the first.</extracomment>
        <translation>全部 %1 位元組相同。</translation>
    </message>
    <message>
        <source>1 byte differs, at %1.</source>
        <comment>entry 40</comment>
        <translation>1 位元組不同, 位於 %1。</translation>
    </message>
    <message>
        <source>%1 bytes differ, the first at %2.</source>
        <comment>entry 41</comment>
        <translation>%1 位元組不同, 第一個位於 %2。</translation>
    </message>
    <message>
        <source>Busy: another program holds %1</source>
        <comment>entry 42</comment>
        <extracomment>%1 the device as the user named it.</extracomment>
        <translation>忙碌中: 另一個程式正在使用 %1</translation>
    </message>
    <message>
        <source>close that program, or pick another port</source>
        <comment>entry 43</comment>
        <translation>請關閉該程式, 或選擇其他通訊埠</translation>
    </message>
    <message>
        <source>Busy: process %2 holds %1 (lock file %3)</source>
        <comment>entry 44</comment>
        <extracomment>%1 the device, %2 the process id, %3 the lock file.</extracomment>
        <translation>忙碌中: 行程 %2 正在使用 %1 (鎖定檔 %3)</translation>
    </message>
    <message>
        <source>end process %1, or pick another port</source>
        <comment>entry 45</comment>
        <extracomment>%1 the process id.</extracomment>
        <translation>請結束行程 %1, 或選擇其他通訊埠</translation>
    </message>
    <message>
        <source>Busy: %2 (process %3) holds %1 (lock file %4)</source>
        <comment>entry 46</comment>
        <extracomment>%1 the device, %2 the program, %3 its process id, %4 the lock file.</extracomment>
        <translation>忙碌中: %2 (行程 %3) 正在使用 %1 (鎖定檔 %4)</translation>
    </message>
    <message>
        <source>close %1 (process %2), or pick another port</source>
        <comment>entry 47</comment>
        <extracomment>%1 the program, %2 its process id.</extracomment>
        <translation>請關閉 %1 (行程 %2), 或選擇其他通訊埠</translation>
    </message>
    <message>
        <source>Permission denied: %1 belongs to %2:%3 with mode %4, so no group of users may open it</source>
        <comment>entry 48</comment>
        <extracomment>%1 the device, %2 its owner, %3 its group, %4 its mode (0600).</extracomment>
        <translation>權限不足: %1 屬於 %2:%3, 權限為 %4, 沒有任何使用者群組可以開啟它</translation>
    </message>
    <message>
        <source>have udev give it to the group %1: put this line in /etc/udev/rules.d/99-serial.rules: %2, then run sudo udevadm control --reload-rules &amp;&amp; sudo udevadm trigger</source>
        <comment>entry 49</comment>
        <extracomment>%1 the group for serial devices, %2 the rules line.</extracomment>
        <translation>請讓 udev 把它交給群組 %1: 在 /etc/udev/rules.d/99-serial.rules 中寫入這一行: %2, 然後執行 sudo udevadm control --reload-rules &amp;&amp; sudo udevadm trigger</translation>
    </message>
    <message>
        <source>%1; and %2</source>
        <comment>entry 50</comment>
        <extracomment>Two fixes that are both needed.</extracomment>
        <translation>%1; 並且%2</translation>
    </message>
    <message>
        <source>Permission denied: you are in the group %2, which owns %1, but this login started before you were added</source>
        <comment>entry 51</comment>
        <extracomment>%1 the device node, %2 its group.</extracomment>
        <translation>權限不足: 您已在擁有 %1 的群組 %2 中, 但這次登入是在加入之前開始的</translation>
    </message>
    <message>
        <source>log out and in again (or restart the computer), so that your login has the group %1</source>
        <comment>entry 52</comment>
        <extracomment>%1 the group.</extracomment>
        <translation>請登出後再登入 (或重新開機), 讓這次登入取得群組 %1</translation>
    </message>
    <message>
        <source>Permission denied: %1 belongs to the group %2, and you are not in it</source>
        <comment>entry 53</comment>
        <extracomment>%1 the device, %2 its group.</extracomment>
        <translation>權限不足: %1 屬於群組 %2, 而您不在該群組中</translation>
    </message>
    <message>
        <source>add your user to the group %1, which owns %2: sudo usermod -aG %1 $USER, then log in again</source>
        <comment>entry 54</comment>
        <extracomment>%1 the group, %2 the device node.</extracomment>
        <translation>請將您的使用者加入擁有 %2 的群組 %1: sudo usermod -aG %1 $USER, 然後重新登入</translation>
    </message>
    <message>
        <source>No such device: %1</source>
        <comment>entry 55</comment>
        <translation>找不到裝置: %1</translation>
    </message>
    <message>
        <source>No such device: %1 (%2)</source>
        <comment>entry 56</comment>
        <extracomment>%1 the device, %2 the system&apos;s reason.</extracomment>
        <translation>找不到裝置: %1 (%2)</translation>
    </message>
    <message>
        <source>plug the adapter in, or map the port to a device that is there</source>
        <comment>entry 57</comment>
        <translation>請插上轉接器, 或將通訊埠對應到存在的裝置</translation>
    </message>
    <message>
        <source>Not a serial device: %1</source>
        <comment>entry 58</comment>
        <translation>不是序列埠裝置: %1</translation>
    </message>
    <message>
        <source>map the port to a serial device</source>
        <comment>entry 59</comment>
        <translation>請將通訊埠對應到序列埠裝置</translation>
    </message>
    <message>
        <source>cannot be opened</source>
        <comment>entry 60</comment>
        <translation>無法開啟</translation>
    </message>
    <message>
        <source>%1 does not open: %2</source>
        <comment>entry 61</comment>
        <extracomment>%1 the port name, %2 the reason.</extracomment>
        <translation>%1 無法開啟: %2</translation>
    </message>
    <message>
        <source>To fix it: %1</source>
        <comment>entry 62</comment>
        <extracomment>%1 the fix.</extracomment>
        <translation>解決方法: %1</translation>
    </message>
    <message>
        <source>Port Map</source>
        <comment>entry 63</comment>
        <translation>通訊埠對應</translation>
    </message>
    <message>
        <source>Port</source>
        <comment>entry 64</comment>
        <translation>通訊埠</translation>
    </message>
    <message>
        <source>Device</source>
        <comment>entry 65</comment>
        <translation>裝置</translation>
    </message>
    <message>
        <source>Description</source>
        <comment>entry 66</comment>
        <translation>說明</translation>
    </message>
    <message>
        <source>Default (%1)</source>
        <comment>entry 67</comment>
        <extracomment>%1 the device a port without an entry opens.</extracomment>
        <translation>預設 (%1)</translation>
    </message>
    <message>
        <source>Simulated programmer (sim)</source>
        <comment>entry 68</comment>
        <translation>模擬燒錄器 (sim)</translation>
    </message>
    <message>
        <source>Other device path</source>
        <comment>entry 69</comment>
        <translation>其他裝置路徑</translation>
    </message>
    <message>
        <source>not found</source>
        <comment>entry 70</comment>
        <translation>找不到</translation>
    </message>
    <message>
        <source>No serial devices found</source>
        <comment>entry 71</comment>
        <translation>找不到序列埠裝置</translation>
    </message>
    <message>
        <source>Device for %1:</source>
        <comment>entry 72</comment>
        <extracomment>%1 the port name.</extracomment>
        <translation>%1 的裝置:</translation>
    </message>
    <message>
        <source>Device path:</source>
        <comment>entry 73</comment>
        <translation>裝置路徑:</translation>
    </message>
    <message>
        <source>This run uses the simulated programmer on every port (--simulate). The map is saved all the same and is used when the program runs without --simulate.</source>
        <comment>entry 74</comment>
        <translation>本次執行的每個通訊埠都使用模擬燒錄器 (--simulate)。對應仍會儲存, 在不使用 --simulate 執行程式時生效。</translation>
    </message>
    <message>
        <source>OK</source>
        <comment>entry 75</comment>
        <translation>確定</translation>
    </message>
    <message>
        <source>%1 holds data up to %2; the %3 holds 0000..%4</source>
        <comment>entry 76</comment>
        <extracomment>%1 the file, %2 its last data address, %3 the chip, %4 the chip&apos;s last address.</extracomment>
        <translation>%1 含有資料直到位址 %2; %3 只能容納 0000..%4</translation>
    </message>
    <message>
        <source>The image holds data up to %1, past the %2&apos;s last address %3. Go on with 0000..%3 only?</source>
        <comment>entry 77</comment>
        <extracomment>%1 the image&apos;s last data address, %2 the chip, %3 the chip&apos;s last address.</extracomment>
        <translation>映像檔的資料直到位址 %1, 超過 %2 的最後位址 %3。是否只以 0000..%3 繼續?</translation>
    </message>
    <message>
        <source>Yes</source>
        <comment>entry 78</comment>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <comment>entry 79</comment>
        <translation>否</translation>
    </message>
    <message>
        <source>Unreadable entry, not one device name</source>
        <comment>entry 80</comment>
        <translation>無法讀取的項目, 不是單一裝置名稱</translation>
    </message>
    <message>
        <source>%1 holds nothing for the %2 (0000..%3): its first byte is at %4</source>
        <comment>entry 81</comment>
        <extracomment>%1 the file, %2 the chip, %3 the chip&apos;s last address, %4 the file&apos;s first address.</extracomment>
        <translation>%1 沒有任何資料在 %2 的範圍 (0000..%3) 內: 它的第一個位元組在位址 %4</translation>
    </message>
    <message>
        <source>No chip is selected. Pick AT89C1051, AT89C2051 or AT89C4051 in the Part Number list, then run the operation again.</source>
        <comment>entry 82</comment>
        <translation>未選擇晶片。請在 IC 型號清單中選擇 AT89C1051、AT89C2051 或 AT89C4051, 然後再執行一次。</translation>
    </message>
    <message>
        <source>No chip is selected: give --chip AT89C1051, AT89C2051 or AT89C4051.</source>
        <comment>entry 83</comment>
        <translation>未選擇晶片: 請以 --chip 指定 AT89C1051、AT89C2051 或 AT89C4051。</translation>
    </message>
    <message>
        <source>Production</source>
        <comment>entry 84</comment>
        <translation>量產</translation>
    </message>
    <message>
        <source>&amp;Production...</source>
        <comment>entry 85</comment>
        <translation>量產(&amp;P)...</translation>
    </message>
    <message>
        <source>Image</source>
        <comment>entry 86</comment>
        <translation>映像檔</translation>
    </message>
    <message>
        <source>Steps</source>
        <comment>entry 87</comment>
        <translation>步驟</translation>
    </message>
    <message>
        <source>Ports</source>
        <comment>entry 88</comment>
        <translation>通訊埠</translation>
    </message>
    <message>
        <source>Serial numbers</source>
        <comment>entry 89</comment>
        <translation>序號</translation>
    </message>
    <message>
        <source>Log</source>
        <comment>entry 90</comment>
        <translation>記錄檔</translation>
    </message>
    <message>
        <source>Alert when a round ends</source>
        <comment>entry 91</comment>
        <translation>一輪結束時提醒</translation>
    </message>
    <message>
        <source>New</source>
        <comment>entry 92</comment>
        <translation>新增</translation>
    </message>
    <message>
        <source>Open...</source>
        <comment>entry 93</comment>
        <translation>開啟...</translation>
    </message>
    <message>
        <source>Save</source>
        <comment>entry 94</comment>
        <translation>儲存</translation>
    </message>
    <message>
        <source>Save As...</source>
        <comment>entry 95</comment>
        <translation>另存新檔...</translation>
    </message>
    <message>
        <source>Start (F5)</source>
        <comment>entry 96</comment>
        <translation>開始 (F5)</translation>
    </message>
    <message>
        <source>Stop (Esc)</source>
        <comment>entry 97</comment>
        <translation>停止 (Esc)</translation>
    </message>
    <message>
        <source>Run again</source>
        <comment>entry 98</comment>
        <translation>重新執行</translation>
    </message>
    <message>
        <source>Reset</source>
        <comment>entry 99</comment>
        <translation>歸零</translation>
    </message>
    <message>
        <source>Passed: %1   Failed: %2   Total: %3</source>
        <comment>entry 100</comment>
        <translation>成功: %1   失敗: %2   總數: %3</translation>
    </message>
    <message>
        <source>%1 passed, %2 failed</source>
        <comment>entry 101</comment>
        <translation>%1 個成功, %2 個失敗</translation>
    </message>
    <message>
        <source>held by the main window</source>
        <comment>entry 102</comment>
        <translation>主視窗使用中</translation>
    </message>
    <message>
        <source>%1 is held by the main window: pick another port there, or take it out of the job. Nothing was sent.</source>
        <comment>entry 103</comment>
        <translation>%1 正由主視窗使用: 請在主視窗選擇其他通訊埠, 或把它從工作中移除。沒有傳送任何資料。</translation>
    </message>
    <message>
        <source>%1 is in use by a round of the Production window: wait for the round to end, or pick another port.</source>
        <comment>entry 104</comment>
        <translation>%1 正由量產視窗的一輪燒錄使用: 請等待該輪結束, 或選擇其他通訊埠。</translation>
    </message>
    <message>
        <source>The image changed since the job was saved.
The job&apos;s SHA-256:  %1
The file&apos;s SHA-256: %2
Take the new image into the job and run the round with it?</source>
        <comment>entry 105</comment>
        <translation>映像檔在工作儲存後已被修改。
工作的 SHA-256:  %1
檔案的 SHA-256: %2
要把新的映像檔納入工作並以它執行這一輪嗎?</translation>
    </message>
    <message>
        <source>A round is running. Stop every port between two packets and close the window?</source>
        <comment>entry 106</comment>
        <translation>燒錄進行中。要在兩個封包之間停止所有通訊埠並關閉視窗嗎?</translation>
    </message>
    <message>
        <source>none</source>
        <comment>entry 107</comment>
        <translation>無</translation>
    </message>
    <message>
        <source>Waiting</source>
        <comment>entry 108</comment>
        <translation>等待中</translation>
    </message>
    <message>
        <source>Stopping between two packets...</source>
        <comment>entry 109</comment>
        <translation>正在兩個封包之間停止...</translation>
    </message>
    <message>
        <source>%1   checksum %2   SHA-256 %3</source>
        <comment>entry 110</comment>
        <translation>%1   檢查碼 %2   SHA-256 %3</translation>
    </message>
    <message>
        <source>Choose...</source>
        <comment>entry 111</comment>
        <translation>選擇...</translation>
    </message>
    <message>
        <source>Clear</source>
        <comment>entry 112</comment>
        <translation>清除</translation>
    </message>
    <message>
        <source>%1   %2 byte(s) at %3, %4 significant first</source>
        <comment>entry 113</comment>
        <translation>%1   %2 位元組於 %3, %4位元組在前</translation>
    </message>
    <message>
        <source>Production jobs (*.at89job)</source>
        <comment>entry 114</comment>
        <translation>量產工作 (*.at89job)</translation>
    </message>
    <message>
        <source>The job cannot run yet: %1</source>
        <comment>entry 115</comment>
        <translation>工作還不能執行: %1</translation>
    </message>
    <message>
        <source>choose an image.</source>
        <comment>entry 116</comment>
        <translation>請選擇映像檔。</translation>
    </message>
    <message>
        <source>tick at least one step.</source>
        <comment>entry 117</comment>
        <translation>請至少勾選一個步驟。</translation>
    </message>
    <message>
        <source>tick at least one port.</source>
        <comment>entry 118</comment>
        <translation>請至少勾選一個通訊埠。</translation>
    </message>
    <message>
        <source>The job has changes that are not saved. Leave them?</source>
        <comment>entry 119</comment>
        <translation>工作有尚未儲存的變更。要放棄嗎?</translation>
    </message>
    <message>
        <source>Identify</source>
        <comment>entry 120</comment>
        <translation>識別燒錄器</translation>
    </message>
    <message>
        <source>S/N %1</source>
        <comment>entry 121</comment>
        <translation>序號 %1</translation>
    </message>
    <message>
        <source>At most %1 ports in one job.</source>
        <comment>entry 122</comment>
        <translation>一個工作最多 %1 個通訊埠。</translation>
    </message>
    <message>
        <source>Stopped: %1 passed, %2 failed</source>
        <comment>entry 123</comment>
        <translation>已停止: %1 個成功, %2 個失敗</translation>
    </message>
    <message>
        <source>most</source>
        <comment>entry 124</comment>
        <translation>高位</translation>
    </message>
    <message>
        <source>least</source>
        <comment>entry 125</comment>
        <translation>低位</translation>
    </message>
    <message>
        <source>(new job)</source>
        <comment>entry 126</comment>
        <translation>(新工作)</translation>
    </message>
    <message>
        <source>Address</source>
        <comment>entry 127</comment>
        <translation>位址</translation>
    </message>
    <message>
        <source>Bytes</source>
        <comment>entry 128</comment>
        <translation>位元組數</translation>
    </message>
    <message>
        <source>least significant byte first</source>
        <comment>entry 129</comment>
        <translation>低位元組在前</translation>
    </message>
    <message>
        <source>most significant byte first</source>
        <comment>entry 130</comment>
        <translation>高位元組在前</translation>
    </message>
    <message>
        <source>This job keeps its serial numbers or its log in a database, which this window does not reach: run it with at89c2051-cli --job FILE run. Nothing was sent.</source>
        <comment>entry 131</comment>
        <translation>此工作的序號或記錄檔存放在資料庫中, 本視窗無法連線: 請以 at89c2051-cli --job FILE run 執行。沒有傳送任何資料。</translation>
    </message>
    <message>
        <source>Nothing was programmed: mend the file and choose it again.</source>
        <comment>entry 132</comment>
        <translation>沒有燒錄任何晶片: 請修好檔案後再選一次。</translation>
    </message>
    <message>
        <source>%1 is given in two of the job&apos;s roles (the image, the job file, the serial-number file and its lock, the log): give each its own file. Nothing was sent.</source>
        <comment>entry 133</comment>
        <translation>%1 在工作中擔任兩種角色 (映像檔、工作檔、序號檔及其鎖定檔、記錄檔): 請各用各的檔案。沒有送出任何資料。</translation>
    </message>
    <message>
        <source>Write over firmware</source>
        <comment>entry 134</comment>
        <translation>寫在韌體上</translation>
    </message>
    <message>
        <source>Nothing was programmed; tick &quot;Write over firmware&quot; to write the number over it.</source>
        <comment>entry 135</comment>
        <translation>未燒錄任何資料; 若要把序號寫在其上, 請勾選 &quot;寫在韌體上&quot;。</translation>
    </message>
    <message>
        <source>Reserved:    %1 by %2, process %3, since %4 (%5)</source>
        <comment>entry 136</comment>
        <translation>已保留:     %1, 由 %2 (行程 %3) 自 %4 起保留 (%5)</translation>
    </message>
    <message>
        <source>still running</source>
        <comment>entry 137</comment>
        <translation>仍在執行</translation>
    </message>
    <message>
        <source>gone</source>
        <comment>entry 138</comment>
        <translation>已不在</translation>
    </message>
    <message>
        <source>on another computer, not checked</source>
        <comment>entry 139</comment>
        <translation>在另一台電腦上, 無法檢查</translation>
    </message>
    <message>
        <source>Number %1 of %2 is held by %3, process %4, which is %5: it was not given back. That run gives it back, or keeps it for its chip, when the chip is done.</source>
        <comment>entry 140</comment>
        <translation>%2 的號碼 %1 由 %3 (行程 %4) 持有, 該行程%5: 未歸還此號碼。那次執行在晶片完成時會自行歸還, 或留給它的晶片。</translation>
    </message>
    <message>
        <source>Number %1 of %2 is reserved by %3, process %4, which is %5; a chip that passed may carry it. Check the chip on that station&apos;s bench and its log rows or spool, then give the number back with --force.</source>
        <comment>entry 141</comment>
        <translation>%2 的號碼 %1 由 %3 (行程 %4) 保留, 該行程%5; 可能已有通過的晶片帶著它。請檢查該工作站工作台上的晶片及其記錄列或暫存檔, 然後以 --force 歸還此號碼。</translation>
    </message>
    <message>
        <source>Number %1 of %2 is given back; it is handed out again before any new one.</source>
        <comment>entry 142</comment>
        <translation>%2 的號碼 %1 已歸還; 它會先於任何新號碼再次發出。</translation>
    </message>
    <message>
        <source>Number %1 of %2 is not reserved: only a reserved number is given back.</source>
        <comment>entry 143</comment>
        <translation>%2 的號碼 %1 未被保留: 只有保留中的號碼才能歸還。</translation>
    </message>
    <message>
        <source>the serial-number file &quot;%1&quot;</source>
        <comment>entry 144</comment>
        <translation>序號檔 &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>operations</name>
    <message>
        <source>Identify</source>
        <translation>識別</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>抹除</translation>
    </message>
    <message>
        <source>Check blank</source>
        <translation>檢查空白</translation>
    </message>
    <message>
        <source>Programming</source>
        <translation>燒錄</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>讀取</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>檢驗</translation>
    </message>
    <message>
        <source>Lock bits</source>
        <translation>保密位元</translation>
    </message>
</context>
<context>
    <name>ports</name>
    <message>
        <source>simulated programmer</source>
        <translation>模擬燒錄器</translation>
    </message>
    <message>
        <source>default</source>
        <translation>預設</translation>
    </message>
    <message>
        <source>unreadable: %1, not one device name</source>
        <translation>無法讀取: %1, 不是單一裝置名稱</translation>
    </message>
    <message>
        <source>mapped; no such device found</source>
        <translation>已對應; 找不到該裝置</translation>
    </message>
    <message>
        <source>mapped</source>
        <translation>已對應</translation>
    </message>
    <message>
        <source>mapped: %1</source>
        <translation>已對應: %1</translation>
    </message>
    <message>
        <source>No serial devices found.
</source>
        <translation>找不到序列埠裝置。
</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>裝置</translation>
    </message>
    <message>
        <source>Ports</source>
        <translation>通訊埠</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>說明</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>製造商</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>序號</translation>
    </message>
    <message>
        <source>USB ID</source>
        <translation>USB ID</translation>
    </message>
    <message>
        <source>Stable name</source>
        <translation>穩定名稱</translation>
    </message>
    <message>
        <source>Serial devices found:
</source>
        <translation>找到的序列埠裝置:
</translation>
    </message>
    <message>
        <source>a list of values</source>
        <translation>一串值</translation>
    </message>
    <message>
        <source>a value that is no text</source>
        <translation>不是文字的值</translation>
    </message>
    <message>
        <source>longer than %1 bytes</source>
        <translation>超過 %1 位元組</translation>
    </message>
    <message>
        <source>a name holding a NUL character</source>
        <translation>含有 NUL 字元的名稱</translation>
    </message>
</context>
<context>
    <name>production</name>
    <message>
        <source>The log &quot;%1&quot; cannot be opened: %2.</source>
        <translation>記錄檔 &quot;%1&quot; 無法開啟: %2。</translation>
    </message>
    <message>
        <source>The log &quot;%1&quot; did not get its line: %2.</source>
        <translation>記錄檔 &quot;%1&quot; 沒有寫入它的那一行: %2。</translation>
    </message>
    <message>
        <source>it is not a regular file but a device, a pipe, a socket or a folder</source>
        <translation>它不是一般檔案, 而是裝置、管道、通訊端或資料夾</translation>
    </message>
    <message>
        <source>it is not empty and its first line is not the log&apos;s header, so it is no log of this tool; give a new file or a log this tool began</source>
        <translation>它不是空的, 且第一行不是記錄檔的標題, 所以不是本工具的記錄檔; 請給一個新檔案或本工具建立的記錄檔</translation>
    </message>
    <message>
        <source>it is not empty, and it cannot be read to see that it is a log of this tool (%1)</source>
        <translation>它不是空的, 且無法讀取以確認它是本工具的記錄檔 (%1)</translation>
    </message>
    <message>
        <source>it was deleted or moved away during the run, and it cannot be made again: %1</source>
        <translation>它在執行期間被刪除或移走, 且無法重新建立: %1</translation>
    </message>
    <message>
        <source>only %1 of its %2 bytes were written (%3)</source>
        <translation>它的 %2 位元組只寫入了 %1 位元組 (%3)</translation>
    </message>
    <message>
        <source>it was deleted during the run, and it cannot be made again: %1</source>
        <translation>它在執行期間被刪除, 且無法重新建立: %1</translation>
    </message>
    <message>
        <source>only %1 of its %2 bytes were written</source>
        <translation>它的 %2 位元組只寫入了 %1 位元組</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>它不是一般檔案</translation>
    </message>
    <message>
        <source>no temporary file can be made in &quot;%1&quot; (%2)</source>
        <translation>無法在 &quot;%1&quot; 中建立暫存檔 (%2)</translation>
    </message>
    <message>
        <source>The serial-number file &quot;%1&quot; cannot be locked: %2.%3</source>
        <translation>序號檔 &quot;%1&quot; 無法鎖定: %2。%3</translation>
    </message>
    <message>
        <source>Stopped while waiting for the lock on the serial-number file &quot;%1&quot; (lock file &quot;%2&quot;); no number was taken.</source>
        <translation>在等待序號檔 &quot;%1&quot; 的鎖定時停止 (鎖定檔 &quot;%2&quot;); 未取用任何號碼。</translation>
    </message>
    <message>
        <source>stopped while waiting for its lock</source>
        <translation>在等待它的鎖定時停止</translation>
    </message>
    <message>
        <source>it stayed locked by another run for %1 s (lock file &quot;%2&quot;)</source>
        <translation>它被另一次執行鎖定了 %1 秒 (鎖定檔 &quot;%2&quot;)</translation>
    </message>
    <message>
        <source>its lock file &quot;%1&quot; is not a regular file but a device, a pipe, a socket or a folder</source>
        <translation>它的鎖定檔 &quot;%1&quot; 不是一般檔案, 而是裝置、管道、通訊端或資料夾</translation>
    </message>
    <message>
        <source> Nothing was taken; remove it, or give another --serial-file.</source>
        <translation> 未取用任何號碼; 請移除它, 或給出另一個 --serial-file。</translation>
    </message>
    <message>
        <source>its lock file &quot;%1&quot; is damaged (it does not read as a lock)</source>
        <translation>它的鎖定檔 &quot;%1&quot; 已損壞 (無法讀成鎖定)</translation>
    </message>
    <message>
        <source> Nothing was taken; once no other run uses the serial-number file, remove the lock file.</source>
        <translation> 未取用任何號碼; 在沒有其他執行使用該序號檔後, 請移除鎖定檔。</translation>
    </message>
    <message>
        <source>no lock file &quot;%1&quot; may be made beside it</source>
        <translation>無法在它旁邊建立鎖定檔 &quot;%1&quot;</translation>
    </message>
    <message>
        <source>the lock file &quot;%1&quot; cannot be made</source>
        <translation>無法建立鎖定檔 &quot;%1&quot;</translation>
    </message>
    <message>
        <source>it has %1 names (hard links)</source>
        <translation>它有 %1 個名稱 (硬連結)</translation>
    </message>
    <message>
        <source>The serial-number file &quot;%1&quot; cannot be used: %2, and runs through two names would hand out one number twice. Keep one name; a symbolic link may give it another.</source>
        <translation>序號檔 &quot;%1&quot; 無法使用: %2, 經由兩個名稱的執行會把同一個號碼發出兩次。請只保留一個名稱; 可用符號連結給它另一個名稱。</translation>
    </message>
    <message>
        <source>The serial-number file &quot;%1&quot; cannot be read: %2. Make it with the first serial number on its first line.</source>
        <translation>序號檔 &quot;%1&quot; 無法讀取: %2。請建立它, 並在第一行寫入第一個序號。</translation>
    </message>
    <message>
        <source>The serial-number file &quot;%1&quot; cannot be read: %2.</source>
        <translation>序號檔 &quot;%1&quot; 無法讀取: %2。</translation>
    </message>
    <message>
        <source>it is larger than %1 bytes</source>
        <translation>它大於 %1 位元組</translation>
    </message>
    <message>
        <source>The serial-number file &quot;%1&quot; cannot be used: %2.</source>
        <translation>序號檔 &quot;%1&quot; 無法使用: %2。</translation>
    </message>
    <message>
        <source>The serial-number file &quot;%1&quot; cannot be used: %2</source>
        <translation>序號檔 &quot;%1&quot; 無法使用: %2</translation>
    </message>
    <message>
        <source>The serial-number file &quot;%1&quot; cannot be written: %2.</source>
        <translation>序號檔 &quot;%1&quot; 無法寫入: %2。</translation>
    </message>
    <message>
        <source>The next serial number in &quot;%1&quot;, %2, is larger than %3, the largest the serial number&apos;s bytes hold.</source>
        <translation>&quot;%1&quot; 中的下一個序號 %2 大於 %3, 即序號的位元組所能容納的最大值。</translation>
    </message>
    <message>
        <source>The serial-number file &quot;%1&quot; has no number left after %2.</source>
        <translation>序號檔 &quot;%1&quot; 在 %2 之後已沒有號碼。</translation>
    </message>
    <message>
        <source>it was never handed out (the next number there is %1)</source>
        <translation>它從未發出 (那裡的下一個號碼是 %1)</translation>
    </message>
    <message>
        <source>it is given back already</source>
        <translation>它已經歸還過了</translation>
    </message>
    <message>
        <source>number %1 was not given back to %2: %3</source>
        <translation>號碼 %1 未歸還到 %2: %3</translation>
    </message>
    <message>
        <source>line %1 is not a decimal number (digits 0-9 only).</source>
        <translation>第 %1 行不是十進位數字 (只能是 0-9)。</translation>
    </message>
    <message>
        <source>the number on line %1 has more than %2 digits.</source>
        <translation>第 %1 行的號碼超過 %2 位數。</translation>
    </message>
    <message>
        <source>the number %1 on line %2 is given back but was never handed out: it is not below the next number, %3.</source>
        <translation>第 %2 行的號碼 %1 被歸還, 但從未發出: 它不小於下一個號碼 %3。</translation>
    </message>
    <message>
        <source>it holds no number; its first line must be the next serial number.</source>
        <translation>它沒有任何號碼; 它的第一行必須是下一個序號。</translation>
    </message>
    <message>
        <source>the number %1 is given back twice.</source>
        <translation>號碼 %1 被歸還了兩次。</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 位元組</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 位元組</translation>
    </message>
    <message>
        <source>A serial number takes 1 to 4 bytes, not %1.</source>
        <translation>序號佔 1 到 4 位元組, 而非 %1。</translation>
    </message>
    <message>
        <source>The serial number at %1 (%2) lies outside the %3, whose addresses are 0000 to %4.</source>
        <translation>位於 %1 的序號 (%2) 超出 %3 的範圍, 它的位址是 0000 到 %4。</translation>
    </message>
    <message>
        <source>The serial number %1 does not fit in %2: at most %3 does.</source>
        <translation>序號 %1 無法放入 %2: 最多只能是 %3。</translation>
    </message>
    <message>
        <source>%1: expected %2, read %3</source>
        <translation>%1: 應為 %2, 讀到 %3</translation>
    </message>
    <message>
        <source>it cannot be used: %1</source>
        <translation>它無法使用: %1</translation>
    </message>
    <message>
        <source>the lock on the serial-number file &quot;%1&quot; (lock file &quot;%2&quot;)</source>
        <translation>序號檔 &quot;%1&quot; 的鎖定 (鎖定檔 &quot;%2&quot;)</translation>
    </message>
    <message>
        <source>line %1 does not read as a number, a station, a process and a time</source>
        <translation>第 %1 行讀不出號碼、工作站、行程與時間</translation>
    </message>
    <message>
        <source>it cannot be removed</source>
        <translation>它無法刪除</translation>
    </message>
    <message>
        <source>its journal cannot be removed</source>
        <translation>它的日誌無法刪除</translation>
    </message>
    <message>
        <source>The journal &quot;%1&quot; of the serial-number file &quot;%2&quot; cannot be used: %3.</source>
        <translation>序號檔 &quot;%2&quot; 的日誌 &quot;%1&quot; 無法使用: %3。</translation>
    </message>
    <message>
        <source>number %1 is the chip&apos;s, but stays listed as reserved in %2: %3</source>
        <translation>號碼 %1 屬於該晶片, 但在 %2 中仍列為保留: %3</translation>
    </message>
    <message>
        <source>%1 holds data at %2, where the serial number would go (its byte at %3 is %4).</source>
        <translation>%1 在 %2 有資料, 那是序號要寫入的位置 (它在 %3 的位元組是 %4)。</translation>
    </message>
    <message>
        <source>The serial-number file &quot;%1&quot; stayed locked by another run for %2 s (lock file &quot;%3&quot;).</source>
        <translation>序號檔 &quot;%1&quot; 被另一次執行鎖定了 %2 秒 (鎖定檔 &quot;%3&quot;)。</translation>
    </message>
    <message>
        <source>The counts in %1 cannot be read: %2. They start again at zero.</source>
        <translation>無法讀取 %1 中的計數: %2。計數從零開始。</translation>
    </message>
    <message>
        <source>%1 holds no counts this program reads. They start again at zero.</source>
        <translation>%1 不是本程式可讀的計數。計數從零開始。</translation>
    </message>
    <message>
        <source>The counts cannot be kept in %1: %2.</source>
        <translation>無法將計數存入 %1: %2。</translation>
    </message>
</context>
<context>
    <name>report</name>
    <message>
        <source>counting the log&apos;s rows</source>
        <translation>統計記錄的資料列</translation>
    </message>
    <message>
        <source>The log &quot;%1&quot; cannot be read: %2.</source>
        <translation>無法讀取記錄檔「%1」：%2。</translation>
    </message>
    <message>
        <source>it does not begin with a log&apos;s header</source>
        <translation>它的開頭不是記錄檔的標題列</translation>
    </message>
    <message>
        <source>Report...</source>
        <translation>報告...</translation>
    </message>
    <message>
        <source>This job keeps no log, so there is nothing to report: choose a log for it first.</source>
        <translation>此工作沒有記錄檔，無可報告：請先為它選擇記錄檔。</translation>
    </message>
    <message>
        <source>The batch record was written to &quot;%1&quot;; open it in a web browser.</source>
        <translation>批次記錄已寫入「%1」；請用網頁瀏覽器開啟。</translation>
    </message>
    <message>
        <source>Yield</source>
        <translation>良率</translation>
    </message>
    <message>
        <source>Chips</source>
        <translation>晶片</translation>
    </message>
    <message>
        <source>Failures by cause</source>
        <translation>失敗原因</translation>
    </message>
    <message>
        <source>Yield per station</source>
        <translation>各工作站良率</translation>
    </message>
    <message>
        <source>Yield per port</source>
        <translation>各連接埠良率</translation>
    </message>
    <message>
        <source>Yield per hour (UTC)</source>
        <translation>每小時良率（UTC）</translation>
    </message>
    <message>
        <source>Cycle time (s)</source>
        <translation>週期時間（秒）</translation>
    </message>
    <message>
        <source>Cycle times</source>
        <translation>週期時間</translation>
    </message>
    <message>
        <source>given back: its chip did not pass</source>
        <translation>已歸還：其晶片未通過</translation>
    </message>
    <message>
        <source>reserved by a station, never marked used</source>
        <translation>被工作站保留，從未標為已用</translation>
    </message>
    <message>
        <source>not in the log</source>
        <translation>不在記錄中</translation>
    </message>
    <message>
        <source>1 line could not be read: %1</source>
        <translation>有 1 行無法讀取：%1</translation>
    </message>
    <message>
        <source>%1 lines could not be read: %2</source>
        <translation>有 %1 行無法讀取：%2</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>通過</translation>
    </message>
    <message>
        <source>Not blank</source>
        <translation>非空白</translation>
    </message>
    <message>
        <source>Verify failed</source>
        <translation>驗證失敗</translation>
    </message>
    <message>
        <source>Short read-back</source>
        <translation>讀回不足</translation>
    </message>
    <message>
        <source>Programming failed</source>
        <translation>燒錄失敗</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>無回應</translation>
    </message>
    <message>
        <source>Line lost</source>
        <translation>連線中斷</translation>
    </message>
    <message>
        <source>Port cannot open</source>
        <translation>連接埠無法開啟</translation>
    </message>
    <message>
        <source>Stopped by a signal</source>
        <translation>被訊號停止</translation>
    </message>
    <message>
        <source>File problem</source>
        <translation>檔案問題</translation>
    </message>
    <message>
        <source>Other error</source>
        <translation>其他錯誤</translation>
    </message>
    <message>
        <source>Batch record</source>
        <translation>批次記錄</translation>
    </message>
    <message>
        <source>From %1; written %2.</source>
        <translation>來源：%1；產生於 %2。</translation>
    </message>
    <message>
        <source>More than one firmware in this batch: %1 different SHA-256 digests (see Firmware below).</source>
        <translation>此批次有不只一種韌體：%1 個不同的 SHA-256 摘要（見下方「韌體」）。</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>失敗</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>Jobs</source>
        <translation>工作</translation>
    </message>
    <message>
        <source>Time span</source>
        <translation>時間範圍</translation>
    </message>
    <message>
        <source>Stations</source>
        <translation>工作站</translation>
    </message>
    <message>
        <source>Lines counted</source>
        <translation>計入的行數</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>韌體</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>檔案</translation>
    </message>
    <message>
        <source>SHA-256</source>
        <translation>SHA-256</translation>
    </message>
    <message>
        <source>not recorded</source>
        <translation>未記錄</translation>
    </message>
    <message>
        <source>Cause</source>
        <translation>原因</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>工作站</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>連接埠</translation>
    </message>
    <message>
        <source>Serial numbers</source>
        <translation>序號</translation>
    </message>
    <message>
        <source>No chip that passed has a serial number.</source>
        <translation>通過的晶片都沒有序號。</translation>
    </message>
    <message>
        <source>… and %1 more (all of them in --json)</source>
        <translation>……另有 %1 項（全部見 --json）</translation>
    </message>
    <message>
        <source>Used:</source>
        <translation>已用：</translation>
    </message>
    <message>
        <source>Gap</source>
        <translation>缺號</translation>
    </message>
    <message>
        <source>Why</source>
        <translation>原因</translation>
    </message>
</context>
<context>
    <name>run</name>
    <message>
        <source>A database log keeps the lines it could not send in the user&apos;s configuration folder, and there is none: set %1.</source>
        <translation>資料庫日誌把無法送出的行保存在使用者的設定資料夾中, 但沒有這個資料夾: 請設定 %1。</translation>
    </message>
</context>
<context>
    <name>session</name>
    <message>
        <source>%1 on %2: check the port setting, the RS232 cable and the power.</source>
        <translation>%2 上的 %1: 請檢查通訊埠設定、RS232 連接線與電源。</translation>
    </message>
    <message>
        <source>%1: the programming run had sent all %2 packets; nothing after it was done.</source>
        <translation>%1: 燒錄已送出全部 %2 個封包; 之後的動作都未執行。</translation>
    </message>
    <message>
        <source>%1: the programming run stopped after %2 of %3 packets; the chip is only partly programmed.</source>
        <translation>%1: 燒錄在 %3 個封包中的第 %2 個之後停止; 晶片只燒錄了一部分。</translation>
    </message>
    <message>
        <source>%1: the command stopped before its %2 step.</source>
        <translation>%1: 指令在它的 %2 步驟之前停止。</translation>
    </message>
    <message>
        <source>Programmer present on %1</source>
        <translation>在 %1 上找到燒錄器</translation>
    </message>
    <message>
        <source>With several ports, read needs {port} in the file name (read chip-{port}.bin), so that each port saves its own file.</source>
        <translation>多個通訊埠時, read 的檔名需含 {port} (read chip-{port}.bin), 讓每個通訊埠存成自己的檔案。</translation>
    </message>
    <message>
        <source>--port %1 and --port %2 would both save to &quot;%3&quot; ({port} is the last part of a port&apos;s name, made fit for a file name).</source>
        <translation>--port %1 與 --port %2 會存到同一個 &quot;%3&quot; ({port} 是通訊埠名稱的最後一段, 並已改成適合檔名的形式)。</translation>
    </message>
    <message>
        <source>Interrupted by SIGTERM</source>
        <translation>被 SIGTERM 中止</translation>
    </message>
    <message>
        <source>Interrupted by SIGHUP</source>
        <translation>被 SIGHUP 中止</translation>
    </message>
    <message>
        <source>Interrupted</source>
        <translation>已中止</translation>
    </message>
    <message>
        <source>Programmer present</source>
        <translation>找到燒錄器</translation>
    </message>
    <message>
        <source>%1: the command stopped while waiting for %2; no chip was touched.</source>
        <translation>%1: 指令在等待%2時停止; 未動到任何晶片。</translation>
    </message>
    <message>
        <source>%1 and %2 lead to one device, %3: give each device once.</source>
        <translation>%1 與 %2 通往同一個裝置 %3: 每個裝置請只給一次。</translation>
    </message>
    <message>
        <source>The [Ports] entry &quot;%1&quot; in &quot;%2&quot; names no port COM1..COM18; it is ignored.</source>
        <translation>&quot;%2&quot; 中的 [Ports] 項目 &quot;%1&quot; 不是 COM1..COM18 中的通訊埠; 已忽略。</translation>
    </message>
    <message>
        <source>At most %1 ports at once: --port was given %2 times.</source>
        <translation>一次最多 %1 個通訊埠: --port 給了 %2 次。</translation>
    </message>
    <message>
        <source>Unknown port &quot;%1&quot;: use COM1..COM18, a device path or sim.</source>
        <translation>不明的通訊埠 &quot;%1&quot;: 請使用 COM1..COM18、裝置路徑或 sim。</translation>
    </message>
    <message>
        <source>No port is selected: give --port COM1..COM18, a device path or sim.</source>
        <translation>未選擇通訊埠: 請以 --port 指定 COM1..COM18、裝置路徑或 sim。</translation>
    </message>
    <message>
        <source>%1: the [Ports] entry %2 in &quot;%3&quot; does not read as one device name (%4); nothing was opened. Give it one device path, or pick one in the port map window.</source>
        <translation>%1: &quot;%3&quot; 中的 [Ports] 項目 %2 無法讀成單一裝置名稱 (%4); 未開啟任何裝置。請給它一個裝置路徑, 或在通訊埠對應視窗中選擇一個。</translation>
    </message>
    <message>
        <source>The simulated programmer keeps its chip in the user&apos;s cache folder, and there is none: set %1.</source>
        <translation>模擬燒錄器把晶片保存在使用者的快取資料夾中, 但沒有這個資料夾: 請設定 %1。</translation>
    </message>
</context>
<context>
    <name>settings</name>
    <message>
        <source>The settings file &quot;%1&quot; %2: it is neither read nor replaced.</source>
        <translation>設定檔 &quot;%1&quot; %2: 既不讀取也不取代。</translation>
    </message>
    <message>
        <source>is not a regular file</source>
        <translation>不是一般檔案</translation>
    </message>
    <message>
        <source>is larger than %1 bytes</source>
        <translation>大於 %1 位元組</translation>
    </message>
    <message>
        <source>cannot be opened (%1)</source>
        <translation>無法開啟 (%1)</translation>
    </message>
    <message>
        <source>Failed to set data for &apos;%1&apos;</source>
        <translation>無法設定 &apos;%1&apos; 的資料</translation>
    </message>
</context>
</TS>
