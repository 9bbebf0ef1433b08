<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>at89::gui::Application</name>
    <message>
        <source>Unknown error</source>
        <translation>未知错误</translation>
    </message>
</context>
<context>
    <name>at89::gui::ProductionTile</name>
    <message>
        <source>This socket: %1 passed, %2 failed</source>
        <translation>此插座: 成功 %1, 失败 %2</translation>
    </message>
    <message>
        <source>IDLE</source>
        <translation>待机</translation>
    </message>
    <message>
        <source>WAIT</source>
        <translation>等待</translation>
    </message>
    <message>
        <source>RUN</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>PASS</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>FAIL</source>
        <translation>失败</translation>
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
        <translation>作业</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>编辑...</translation>
    </message>
    <message>
        <source>Passed %1   Failed %2   Stopped %3   Yield %4 %   Cycle %5 s (average %6 s)   %7 chips an hour</source>
        <translation>成功 %1   失败 %2   停止 %3   良率 %4 %   周期 %5 秒 (平均 %6 秒)   每小时 %7 颗</translation>
    </message>
    <message>
        <source>%1 – %2</source>
        <translation>%1 – %2</translation>
    </message>
    <message>
        <source>no serial numbers</source>
        <translation>无序列号</translation>
    </message>
    <message>
        <source>S/N from series %1</source>
        <translation>序列号取自序列 %1</translation>
    </message>
    <message>
        <source>S/N %1 at %2</source>
        <translation>序列号 %1 于 %2</translation>
    </message>
    <message>
        <source>no log</source>
        <translation>无日志</translation>
    </message>
    <message>
        <source>log in the database</source>
        <translation>日志在数据库</translation>
    </message>
    <message>
        <source>log %1</source>
        <translation>日志 %1</translation>
    </message>
    <message>
        <source>Set every count of this job back to zero? The log keeps its lines.</source>
        <translation>将此作业的所有计数清零? 日志保留其内容。</translation>
    </message>
    <message>
        <source>Stopped: %1 passed, %2 failed, %3 stopped</source>
        <translation>已停止: 成功 %1, 失败 %2, 停止 %3</translation>
    </message>
    <message>
        <source>%1 – failed: %2</source>
        <translation>%1 – 失败: %2</translation>
    </message>
</context>
<context>
    <name>cli</name>
    <message>
        <source>Starting</source>
        <translation>正在启动</translation>
    </message>
    <message>
        <source>%1; see --help.</source>
        <translation>%1；请参阅 --help。</translation>
    </message>
    <message>
        <source>Unknown language &quot;%1&quot;: use en, zh_TW (or zh) or zh_CN.</source>
        <translation>未知的语言 &quot;%1&quot;：请使用 en、zh_TW (或 zh) 或 zh_CN。</translation>
    </message>
    <message>
        <source>--format is for read only.</source>
        <translation>--format 只用于 read。</translation>
    </message>
    <message>
        <source>No command given; see --help.</source>
        <translation>没有给出命令；请参阅 --help。</translation>
    </message>
    <message>
        <source>Unknown command &quot;%1&quot;; see --help.</source>
        <translation>未知的命令 &quot;%1&quot;；请参阅 --help。</translation>
    </message>
    <message>
        <source>Usage: at89c2051-cli [OPTIONS] %1</source>
        <translation>用法：at89c2051-cli [选项] %1</translation>
    </message>
    <message>
        <source>%1 needs a job: at89c2051-cli --job FILE %1</source>
        <translation>%1 需要作业文件：at89c2051-cli --job FILE %1</translation>
    </message>
    <message>
        <source>--job goes with run or check, not with %1.</source>
        <translation>--job 只能与 run 或 check 一起使用，不能与 %1 一起使用。</translation>
    </message>
    <message>
        <source>%1: &quot;image_sha256&quot;: the image &quot;%2&quot; changed since the job was saved: its SHA-256 is %3, the job&apos;s is %4. Nothing was sent; save the job again to program the new image.</source>
        <translation>%1: &quot;image_sha256&quot;：固件文件 &quot;%2&quot; 在作业保存后已改变：它的 SHA-256 是 %3，作业中的是 %4。未发送任何数据；请重新保存作业以烧录新的固件文件。</translation>
    </message>
    <message>
        <source>Nothing was programmed; mend the file and save the job again.</source>
        <translation>未烧录任何芯片；请修正文件后重新保存作业。</translation>
    </message>
    <message>
        <source>the job file</source>
        <translation>作业文件</translation>
    </message>
    <message>
        <source>%1 (&quot;%2&quot;) and %3 (&quot;%4&quot;) are one file</source>
        <translation>%1 (&quot;%2&quot;) 与 %3 (&quot;%4&quot;) 是同一个文件</translation>
    </message>
    <message>
        <source>check says what a run would do in plain text: --json goes with run.</source>
        <translation>check 以纯文本说明运行时会做什么：--json 只能与 run 一起使用。</translation>
    </message>
    <message>
        <source>Job &quot;%1&quot; reads; a run would do this (nothing was sent):</source>
        <translation>作业文件 &quot;%1&quot; 读取无误；运行时会做以下操作 (未发送任何数据):</translation>
    </message>
    <message>
        <source>Chip:   %1</source>
        <translation>芯片：  %1</translation>
    </message>
    <message>
        <source>Image:  %1, SHA-256 %2 as the job says, checksum %3</source>
        <translation>固件：  %1，SHA-256 %2 与作业一致，校验和 %3</translation>
    </message>
    <message>
        <source>Steps:  %1</source>
        <translation>步骤：  %1</translation>
    </message>
    <message>
        <source>%1 (its [Ports] entry does not read: it would fail)</source>
        <translation>%1 (其 [Ports] 条目无法读取：将会失败)</translation>
    </message>
    <message>
        <source>Ports:  %1</source>
        <translation>端口：  %1</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 字节</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 字节</translation>
    </message>
    <message>
        <source>Serial: none</source>
        <translation>序列号：无</translation>
    </message>
    <message>
        <source>Log:    &quot;%1&quot;, a new log</source>
        <translation>日志：  &quot;%1&quot;，新日志</translation>
    </message>
    <message>
        <source>Log:    &quot;%1&quot;, appended to</source>
        <translation>日志：  &quot;%1&quot;，追加到末尾</translation>
    </message>
    <message>
        <source>Log:    none</source>
        <translation>日志：  无</translation>
    </message>
    <message>
        <source>Alert:  on (the terminal&apos;s bell rings when a chip does not succeed)</source>
        <translation>提醒：  开启 (芯片未成功时终端会响铃)</translation>
    </message>
    <message>
        <source>Alert:  off</source>
        <translation>提醒：  关闭</translation>
    </message>
    <message>
        <source>What to do (above).</source>
        <translation>要做什么 (见上)。</translation>
    </message>
    <message>
        <source>COM1..COM18 (through the port map of the settings file), a device path such as /dev/ttyUSB0 or /dev/serial/by-id/..., or sim for the simulated programmer: any name that ports shows. Default: the port the program last used. Up to 16 times for several ports at once; sim given again is another simulated programmer (sim:2, sim:3 ...).</source>
        <translation>COM1..COM18 (通过设置文件中的端口映射)、设备路径如 /dev/ttyUSB0 或 /dev/serial/by-id/...，或表示模拟编程器的 sim：任何 ports 显示的名称。默认：程序上次使用的端口。最多 16 次以同时使用多个端口；再次给出的 sim 是另一个模拟编程器 (sim:2, sim:3 ...)。</translation>
    </message>
    <message>
        <source>AT89C1051, AT89C2051 or AT89C4051. Default: the chip the program last used.</source>
        <translation>AT89C1051、AT89C2051 或 AT89C4051。默认：程序上次使用的芯片。</translation>
    </message>
    <message>
        <source>Messages in en (English, the default), zh_TW or zh (Traditional Chinese) or zh_CN (Simplified Chinese).</source>
        <translation>信息语言：en (英文，默认)、zh_TW 或 zh (繁体中文) 或 zh_CN (简体中文)。</translation>
    </message>
    <message>
        <source>No progress bar.</source>
        <translation>不显示进度条。</translation>
    </message>
    <message>
        <source>run, check: the job file (.at89job) that holds the chip, the image and its SHA-256, the steps, the ports, the serial numbers and the log. Goes with --json (run), --quiet and --lang only.</source>
        <translation>run, check：作业文件 (.at89job)，包含芯片、固件文件及其 SHA-256、步骤、端口、序列号和日志。只能与 --json (run)、--quiet 和 --lang 一起使用。</translation>
    </message>
    <message>
        <source>Standard output in JSON Lines for scripts: one object a line, &quot;event&quot; and &quot;schema&quot; in each (see the manual page); no progress bar. Messages for people stay on standard error.</source>
        <translation>标准输出使用供脚本读取的 JSON Lines：每行一个对象，每个都含 &quot;event&quot; 和 &quot;schema&quot; (参阅手册页)；不显示进度条。给人看的信息仍输出到标准错误。</translation>
    </message>
    <message>
        <source>program, auto: program a HEX file that has damaged records (they are left out) instead of stopping.</source>
        <translation>program, auto：烧录含有损坏记录的 HEX 文件 (跳过损坏的记录)，而不是停止。</translation>
    </message>
    <message>
        <source>program, verify, auto: use the part of FILE that fits the chip, 0000 to its last address, when FILE holds data past it (otherwise the command stops with status 2 before anything is sent).</source>
        <translation>program, verify, auto：当 FILE 含有超出芯片的数据时，只使用 FILE 中适合芯片的部分，即 0000 到芯片的最后地址 (否则命令在发送任何数据前以状态 2 停止)。</translation>
    </message>
    <message>
        <source>read: save as bin (the raw 4096-byte image) or hex (Intel HEX), whatever the file&apos;s name.</source>
        <translation>read：保存为 bin (4096 字节的原始镜像) 或 hex (Intel HEX)，不论文件名是什么。</translation>
    </message>
    <message>
        <source>auto: do not erase first.</source>
        <translation>auto：不先擦除。</translation>
    </message>
    <message>
        <source>auto: do not check blank.</source>
        <translation>auto：不查空。</translation>
    </message>
    <message>
        <source>auto: do not verify.</source>
        <translation>auto：不校验。</translation>
    </message>
    <message>
        <source>auto: do not write lock bits.</source>
        <translation>auto：不写入加密位。</translation>
    </message>
    <message>
        <source>Append one CSV line per port and chip command to FILE (made, with a header line, when it is new). A file that is not such a log, or that is also the image, the serial-number file or a file read saves, is refused.</source>
        <translation>每个端口和芯片命令在 FILE 末尾追加一行 CSV (文件为新文件时会创建并写入标题行)。不是这种日志的文件，或同时也是固件文件、序列号文件或 read 所保存文件的文件，会被拒绝。</translation>
    </message>
    <message>
        <source>program, auto: take each chip&apos;s serial number from FILE (one number a line, the first the next new one); a chip that does not succeed gives its number back.</source>
        <translation>program, auto：从 FILE 获取每颗芯片的序列号 (每行一个号码，第一行是下一个新号码)；未成功的芯片会归还其号码。</translation>
    </message>
    <message>
        <source>Where the serial number goes in the image, in hex (07F0).</source>
        <translation>序列号在镜像中的地址，以十六进制表示 (07F0)。</translation>
    </message>
    <message>
        <source>The serial number&apos;s size: 1, 2 (default), 3 or 4 bytes.</source>
        <translation>序列号的大小：1、2 (默认)、3 或 4 字节。</translation>
    </message>
    <message>
        <source>little (default: least significant byte first) or big.</source>
        <translation>little (默认：低字节在前) 或 big。</translation>
    </message>
    <message>
        <source>--%1 was given %2 times; give it once.</source>
        <translation>--%1 给出了 %2 次；请只给一次。</translation>
    </message>
    <message>
        <source>Unknown chip &quot;%1&quot;: use AT89C1051, AT89C2051 or AT89C4051.</source>
        <translation>未知的芯片 &quot;%1&quot;：请使用 AT89C1051、AT89C2051 或 AT89C4051。</translation>
    </message>
    <message>
        <source>Nothing was programmed; give --accept-damaged to program it all the same.</source>
        <translation>未烧录任何芯片；如仍要烧录，请加上 --accept-damaged。</translation>
    </message>
    <message>
        <source>Unknown format &quot;%1&quot;: use bin or hex.</source>
        <translation>未知的格式 &quot;%1&quot;：请使用 bin 或 hex。</translation>
    </message>
    <message>
        <source>Serial numbers go into the chips being programmed: --serial-file and its options work with program and auto only.</source>
        <translation>序列号写入正在烧录的芯片：--serial-file 及其选项只能用于 program 和 auto。</translation>
    </message>
    <message>
        <source>Serial numbers need both --serial-file FILE and --serial-address ADDR.</source>
        <translation>序列号需要同时给出 --serial-file FILE 和 --serial-address ADDR。</translation>
    </message>
    <message>
        <source>Unknown --serial-address &quot;%1&quot;: give the address in hex, as the hex view shows it (07F0 or 0x7F0).</source>
        <translation>未知的 --serial-address &quot;%1&quot;：请以十六进制给出地址，与十六进制视图中的显示一致 (07F0 或 0x7F0)。</translation>
    </message>
    <message>
        <source>Unknown --serial-bytes &quot;%1&quot;: use 1, 2, 3 or 4.</source>
        <translation>未知的 --serial-bytes &quot;%1&quot;：请使用 1、2、3 或 4。</translation>
    </message>
    <message>
        <source>Unknown --serial-order &quot;%1&quot;: use little or big.</source>
        <translation>未知的 --serial-order &quot;%1&quot;：请使用 little 或 big。</translation>
    </message>
    <message>
        <source>the image file</source>
        <translation>固件文件</translation>
    </message>
    <message>
        <source>the file read saves for --port %1</source>
        <translation>--port %1 的 read 所保存的文件</translation>
    </message>
    <message>
        <source>the file read saves</source>
        <translation>read 所保存的文件</translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot; and %3 &quot;%4&quot; are one file</source>
        <translation>%1 &quot;%2&quot; 与 %3 &quot;%4&quot; 是同一个文件</translation>
    </message>
    <message>
        <source>: give each its own file. Nothing was done.</source>
        <translation>: 请分别使用各自的文件。未执行任何操作。</translation>
    </message>
    <message>
        <source>Cannot write to standard output: %1.</source>
        <translation>无法写入标准输出：%1。</translation>
    </message>
    <message>
        <source>%1 passed, %2 failed</source>
        <translation>%1 个成功，%2 个失败</translation>
    </message>
    <message>
        <source>the lock of %1</source>
        <translation>%1 的锁文件</translation>
    </message>
    <message>
        <source>--log and --log-db are two places for the log: give one.</source>
        <translation>--log 和 --log-db 是日志的两个去处：请只给一个。</translation>
    </message>
    <message>
        <source>Unknown %1 &quot;%2&quot;: give a whole number, 0 to %3.</source>
        <translation>未知的 %1 &quot;%2&quot;：请给出 0 到 %3 的整数。</translation>
    </message>
    <message>
        <source>--serial-start</source>
        <translation>--serial-start</translation>
    </message>
    <message>
        <source>series says what it found in plain text: leave out --json.</source>
        <translation>series 以纯文本说明它找到的内容：请去掉 --json。</translation>
    </message>
    <message>
        <source>number</source>
        <translation>号码</translation>
    </message>
    <message>
        <source>Series &quot;%1&quot; in the %2: first number %3, %4 bytes</source>
        <translation>%2 中的序列号系列 &quot;%1&quot;：第一个号码 %3, %4 字节</translation>
    </message>
    <message>
        <source>Next number: %1</source>
        <translation>下一个号码：%1</translation>
    </message>
    <message>
        <source>Used:        %1</source>
        <translation>已使用：    %1</translation>
    </message>
    <message>
        <source>Given back:  %1</source>
        <translation>已归还：    %1</translation>
    </message>
    <message>
        <source>none</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Reserved:    none</source>
        <translation>已保留：    无</translation>
    </message>
    <message>
        <source>the series &quot;%1&quot; in the %2</source>
        <translation>%2 中的序列号系列 &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Serial: %1 from %2, %3 at %4, most significant first</source>
        <translation>序列号：%1 取自 %2, %3 位于 %4，高字节在前</translation>
    </message>
    <message>
        <source>Serial: %1 from %2, %3 at %4, least significant first</source>
        <translation>序列号：%1 取自 %2, %3 位于 %4，低字节在前</translation>
    </message>
    <message>
        <source>Log:    the %1</source>
        <translation>日志：  %1</translation>
    </message>
    <message>
        <source>program, auto: take each chip&apos;s serial number from a series in a PostgreSQL database that several stations share, instead of a file: a libpq URL such as postgresql://user@host/prod or postgresql://user@/prod?host=/run/postgresql, with no password in it (libpq takes it from ~/.pgpass or PGPASSWORD). Needs --serial-series.</source>
        <translation>program, auto：从多个工位共享的 PostgreSQL 数据库中的序列号系列 (而不是文件) 获取每颗芯片的序列号：libpq URL，例如 postgresql://user@host/prod 或 postgresql://user@/prod?host=/run/postgresql，其中不含密码 (libpq 从 ~/.pgpass 或 PGPASSWORD 获取密码)。需要 --serial-series。</translation>
    </message>
    <message>
        <source>The series of --serial-db the numbers come from. A new series needs --serial-start.</source>
        <translation>号码所来自的 --serial-db 序列号系列。新的序列号系列需要 --serial-start。</translation>
    </message>
    <message>
        <source>The first number of a new --serial-series (it is made with it and --serial-bytes); for a series that exists it must be the one it was made with.</source>
        <translation>新 --serial-series 的第一个号码 (序列号系列以它和 --serial-bytes 创建)；对已存在的序列号系列，它必须是创建时所用的号码。</translation>
    </message>
    <message>
        <source>Store one row per port and chip command in the log of a PostgreSQL database (a libpq URL, as for --serial-db), with the CSV&apos;s columns and the station. While the database cannot be reached the rows wait in a spool file beside the settings and the next run sends them.</source>
        <translation>每个端口和芯片命令在 PostgreSQL 数据库的日志中存入一行 (libpq URL，与 --serial-db 相同)，含 CSV 的各列和工位。无法连接数据库时，这些行会暂存在设置文件旁的缓存文件中，由下一次运行发送。</translation>
    </message>
    <message>
        <source>How the database names this station: its reserved serial numbers and its log rows. Default: the host name.</source>
        <translation>数据库如何称呼这个工位：它所保留的序列号和它的日志行。默认：主机名。</translation>
    </message>
    <message>
        <source>--serial-file and --serial-db are two places for the numbers: give one.</source>
        <translation>--serial-file 和 --serial-db 是号码的两个来源：请只给一个。</translation>
    </message>
    <message>
        <source>A shared series needs both --serial-db URL and --serial-series NAME.</source>
        <translation>共享的序列号系列需要同时给出 --serial-db URL 和 --serial-series NAME。</translation>
    </message>
    <message>
        <source>--serial-start is the first number of a --serial-series.</source>
        <translation>--serial-start 是 --serial-series 的第一个号码。</translation>
    </message>
    <message>
        <source>Serial numbers need both --serial-db URL and --serial-address ADDR.</source>
        <translation>序列号需要同时给出 --serial-db URL 和 --serial-address ADDR。</translation>
    </message>
    <message>
        <source>Nothing was programmed; set &quot;overwrite&quot;: true in &quot;serial&quot; to write the number over it.</source>
        <translation>未烧录任何数据；若要把序列号写在其上，请在 &quot;serial&quot; 中设置 &quot;overwrite&quot;: true。</translation>
    </message>
    <message>
        <source>Write the serial number over bytes the image file holds there. Without it a number that would go over firmware (any byte the file gives there but FF) stops the command before any chip is touched.</source>
        <translation>把序列号写在固件文件于该处所含的字节之上。不加此选项时，会写在固件上的序列号 (文件在该处给出的任何非 FF 字节) 会在碰到任何芯片之前停止命令。</translation>
    </message>
    <message>
        <source>Nothing was programmed; give --serial-overwrite to write the number over it.</source>
        <translation>未烧录任何数据；若要把序列号写在其上，请加上 --serial-overwrite。</translation>
    </message>
    <message>
        <source>Usage: at89c2051-cli serials list FILE | serials release FILE NUMBER [--force]</source>
        <translation>用法：at89c2051-cli serials list FILE | serials release FILE NUMBER [--force]</translation>
    </message>
    <message>
        <source>serials says what it found in plain text: leave out --json.</source>
        <translation>serials 以纯文本说明它找到的内容：请去掉 --json。</translation>
    </message>
    <message>
        <source>--force goes with release, not with list.</source>
        <translation>--force 与 release 一起使用，不与 list 一起使用。</translation>
    </message>
    <message>
        <source>Serial-number file &quot;%1&quot;, journal &quot;%2&quot;</source>
        <translation>序列号文件 &quot;%1&quot;，日志 &quot;%2&quot;</translation>
    </message>
    <message>
        <source>the journal of %1</source>
        <translation>%1 的日志</translation>
    </message>
    <message>
        <source>--%1 does not go with --job: the job decides the chip, the image, the steps, the ports, the serial numbers and the log. --job goes with --json, --quiet, --trace and --lang.</source>
        <translation>--%1 不能与 --job 一起使用：芯片、固件文件、步骤、端口、序列号和日志都由作业决定。--job 只能与 --json、--quiet、--trace 和 --lang 一起使用。</translation>
    </message>
    <message>
        <source>--station needs a name; leave it out to use the host name (%1).</source>
        <translation>--station 需要一个名称; 若要使用主机名称 (%1), 请省略它。</translation>
    </message>
    <message>
        <source>Usage: at89c2051-cli series list URL NAME | series release URL NAME NUMBER [--force]</source>
        <translation>用法: at89c2051-cli series list URL NAME | series release URL NAME NUMBER [--force]</translation>
    </message>
    <message>
        <source>Series &quot;%1&quot; in the %2: first number %3, 1 byte</source>
        <translation>%2 中的序号系列 &quot;%1&quot;: 第一个号码 %3, 1 字节</translation>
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
        <translation>从命令行操作 AT89C1051/2051/4051 串口编程器。

命令：
  dump FILE         显示 .bin、.tsk 或 .hex 文件的十六进制内容、它的 CRC-32
                    和 SHA-256、芯片镜像的 CRC-32 和 SHA-256，以及校验和
  ports             列出 COM1..COM18 各自打开的设备，以及找到的串口设备
  identify          复位并识别编程器
  erase             擦除芯片
  blank-check       对芯片查空
  program FILE      用 FILE 烧录芯片
  read FILE         读取芯片并保存到 FILE: 4096 字节的镜像，或对 .hex 和 .ihx
                    保存为覆盖整个芯片的 Intel HEX (参阅 --format)
  verify FILE       将芯片与 FILE 比较；不同时显示有多少字节不同及其中前 16 个
  lock 1|2|all      写入加密位 1、2 或两者
  auto FILE         擦除、查空、烧录、校验并写入加密位
  run               配合 --job FILE：在作业的端口上运行其步骤
  check             配合 --job FILE：读取作业及其固件文件，说明运行时会做什么，
                    不发送任何数据
  series list URL NAME
                    显示共享的序列号系列：下一个号码、已归还的号码和预留中的号码
                    及其工位
  series release URL NAME NUMBER [--force]
                    归还已离线的工作站所保留的号码
  serials list FILE
                    显示序列号文件：下一个号码、已归还的号码，以及各次运行所预留的号码与其工位和进程
  serials release FILE NUMBER [--force]
                    归还其运行已不在时所预留的号码
  report LOG.csv... 生产记录文件（或 --log-db URL）的批次记录：
                    --html FILE、--pdf FILE、--json

多个 --port 选项会同时在所有端口上运行命令 (此时 read 的 FILE 需含
{port})；结束时每个端口一行显示结果和时间，另有一行显示成功和失败的数量。

退出状态：0 成功，1 操作失败（非空、校验失败、读回不足），2 用法错误或
文件无法读写，3 端口无法打开、编程器无响应或连接中断，128 + 信号编号：命令被
Ctrl-C (130)、SIGTERM (143) 或 SIGHUP (129) 中止。
多个端口时：全部成功为 0，否则为各端口中最高的状态值。</translation>
    </message>
    <message>
        <source>series release, serials release: give back a number whose station or run is gone, once you have checked that no chip that passed carries it (the chip on that bench, the log).</source>
        <translation>series release, serials release: 在确认没有已成功的芯片带有该号码后 (该工作台上的芯片、日志), 归还其工作站或运行已不在的号码。</translation>
    </message>
    <message>
        <source>%1 before the command began; nothing was done.</source>
        <translation>%1, 在命令开始之前; 什么都没有做。</translation>
    </message>
    <message>
        <source>%1 as the command ended; it was done.</source>
        <translation>%1, 在命令结束时; 命令已完成。</translation>
    </message>
    <message>
        <source>--%1 does nothing with %2, which programs and checks no image: it goes with program, verify and auto.</source>
        <translation>--%1 对 %2 不起作用, %2 既不烧录也不检查映像: 它用于 program、verify 和 auto。</translation>
    </message>
    <message>
        <source>--%1 does nothing with %2: serial numbers go into the chips being programmed, and the serial options work with program and auto only.</source>
        <translation>--%1 对 %2 不起作用: 序列号写入正在烧录的芯片, 序列号选项只用于 program 和 auto。</translation>
    </message>
    <message>
        <source>standard output</source>
        <translation>标准输出</translation>
    </message>
    <message>
        <source>standard error</source>
        <translation>标准错误</translation>
    </message>
    <message>
        <source>Write every event on the ports&apos; lines to FILE (- for standard error), one a line: the milliseconds since the command began, the port, the step, the direction (&gt; to the box, &lt; from it, = the line itself) and the event: open, queue sizes, DTR, purge, each byte written and each block read in hex with its printable form. The command&apos;s pacing stays as it is.</source>
        <translation>把端口线路上的每个事件写入 FILE（- 表示标准错误），每行一条：自命令开始的毫秒数、端口、步骤、方向（&gt; 发往编程器，&lt; 来自编程器，= 线路本身）和事件：打开、队列大小、DTR、清空、每个写出的字节和每个读到的数据块，以十六进制及其可打印形式显示。命令的时序不受影响。</translation>
    </message>
    <message>
        <source>serial %1</source>
        <translation>序列号 %1</translation>
    </message>
    <message>
        <source>Cannot write the trace &quot;%1&quot;: %2.</source>
        <translation>无法写入跟踪文件 &quot;%1&quot;：%2。</translation>
    </message>
    <message>
        <source>report: write the batch record as one HTML page to FILE (charts inline, nothing fetched; it prints on A4).</source>
        <translation>report：将批次记录写成一个 HTML 页面到 FILE（图表内嵌、不获取任何外部资源；可打印在 A4 上）。</translation>
    </message>
    <message>
        <source>report: write the batch record as a PDF to FILE.</source>
        <translation>report：将批次记录写成 PDF 到 FILE。</translation>
    </message>
    <message>
        <source>report: count only the lines of the job file of this name.</source>
        <translation>report：只计入此文件名之作业文件的行。</translation>
    </message>
    <message>
        <source>report: count only the lines from this time on (ISO 8601; local time unless it has an offset or Z).</source>
        <translation>report：只计入此时间起的行（ISO 8601；未带时差或 Z 时为本地时间）。</translation>
    </message>
    <message>
        <source>report: count only the lines before this time (ISO 8601, as --since).</source>
        <translation>report：只计入此时间之前的行（ISO 8601，同 --since）。</translation>
    </message>
    <message>
        <source>--%1 &quot;%2&quot; is no time: give it as ISO 8601, 2026-12-13 or 2026-12-13T08:00 (local time) or 2026-12-13T08:00Z (UTC).</source>
        <translation>--%1“%2”不是时间：请以 ISO 8601 表示，例如 2026-12-13 或 2026-12-13T08:00（本地时间）或 2026-12-13T08:00Z（UTC）。</translation>
    </message>
    <message>
        <source>Usage: at89c2051-cli report LOG.csv... or report --log-db URL, with --html FILE, --pdf FILE or --json.</source>
        <translation>用法：at89c2051-cli report LOG.csv... 或 report --log-db URL，并加上 --html FILE、--pdf FILE 或 --json。</translation>
    </message>
    <message>
        <source>The record &quot;%1&quot; would overwrite the log &quot;%2&quot;; give another file.</source>
        <translation>记录“%1”会覆盖记录文件“%2”；请指定其他文件。</translation>
    </message>
    <message>
        <source>--html and --pdf name the same file &quot;%1&quot;.</source>
        <translation>--html 与 --pdf 指向同一个文件“%1”。</translation>
    </message>
    <message>
        <source>%1 chips: %2 passed, %3 failed, %4 stopped; yield %5.</source>
        <translation>%1 颗芯片：%2 颗通过、%3 颗失败、%4 颗中止；良率 %5。</translation>
    </message>
    <message>
        <source>Lines that could not be read: %1 (named in the record).</source>
        <translation>无法读取的行数：%1（记录中列出）。</translation>
    </message>
</context>
<context>
    <name>common</name>
    <message>
        <source>Write error</source>
        <translation>写入错误</translation>
    </message>
</context>
<context>
    <name>database</name>
    <message>
        <source>The PostgreSQL driver of Qt is not installed: install the package %1 (apt install %1) to use a database.</source>
        <translation>Qt 的 PostgreSQL 驱动程序未安装：要使用数据库，请安装软件包 %1 (apt install %1)。</translation>
    </message>
    <message>
        <source>The %1 cannot be reached: %2.</source>
        <translation>无法连接到%1: %2。</translation>
    </message>
    <message>
        <source>The %1 refused %2: %3.</source>
        <translation>%1 拒绝了%2: %3。</translation>
    </message>
    <message>
        <source>The port &quot;%1&quot; in the database URL is no port number (1 to 65535).</source>
        <translation>数据库 URL 中的端口 &quot;%1&quot; 不是端口号 (1 到 65535)。</translation>
    </message>
    <message>
        <source>(the default database)</source>
        <translation>(默认数据库)</translation>
    </message>
    <message>
        <source>the local socket</source>
        <translation>本地套接字</translation>
    </message>
    <message>
        <source>database &quot;%1&quot; on %2</source>
        <translation>%2 上的数据库 &quot;%1&quot;</translation>
    </message>
    <message>
        <source>The database URL must begin with postgresql:// or postgres:// (postgresql://user@host/database).</source>
        <translation>数据库 URL 必须以 postgresql:// 或 postgres:// 开头 (postgresql://user@host/database)。</translation>
    </message>
    <message>
        <source>The database URL holds a password; it was not used. Put the password in ~/.pgpass (or the file PGPASSFILE names, or PGPASSWORD) and give the URL without it.</source>
        <translation>数据库 URL 含有密码；该密码未被使用。请将密码放在 ~/.pgpass (或 PGPASSFILE 指定的文件，或 PGPASSWORD) 中，并给出不含密码的 URL。</translation>
    </message>
    <message>
        <source>The database URL has a broken %XX escape in its %1.</source>
        <translation>数据库 URL 的%1中有损坏的 %XX 转义序列。</translation>
    </message>
    <message>
        <source>database name</source>
        <translation>数据库名</translation>
    </message>
    <message>
        <source>user name</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>The database URL names several hosts; give one.</source>
        <translation>数据库 URL 指定了多个主机；请只给一个。</translation>
    </message>
    <message>
        <source>The database URL has an IPv6 address without its closing ].</source>
        <translation>数据库 URL 中的 IPv6 地址缺少结尾的 ]。</translation>
    </message>
    <message>
        <source>The database URL has something after its IPv6 address&apos;s ].</source>
        <translation>数据库 URL 的 IPv6 地址的 ] 之后还有其他内容。</translation>
    </message>
    <message>
        <source>The database URL has a : without a port after it.</source>
        <translation>数据库 URL 中的冒号 (:) 之后没有端口号。</translation>
    </message>
    <message>
        <source>host</source>
        <translation>主机</translation>
    </message>
    <message>
        <source>The database URL has a parameter that is not key=value: give ?sslmode=require&amp;connect_timeout=5 and the like.</source>
        <translation>数据库 URL 中有不是 key=value 的参数：请给出 ?sslmode=require&amp;connect_timeout=5 之类的参数。</translation>
    </message>
    <message>
        <source>The database URL has a parameter &quot;%1&quot; that libpq knows no such name for.</source>
        <translation>数据库 URL 中的参数 &quot;%1&quot; 不是 libpq 认识的名称。</translation>
    </message>
    <message>
        <source>The database URL&apos;s parameter &quot;%1&quot; holds a ;, which cannot be passed on.</source>
        <translation>数据库 URL 的参数 &quot;%1&quot; 含有分号 (;)，无法传递。</translation>
    </message>
    <message>
        <source>%1 The log lines go to the spool file &quot;%2&quot; until it can; the next run sends them.</source>
        <translation>%1 在能够连接之前，日志行会存入缓存文件 &quot;%2&quot;；下一次运行会发送它们。</translation>
    </message>
    <message>
        <source>a log line</source>
        <translation>一条日志行</translation>
    </message>
    <message>
        <source>%1 The log line was not kept either: %2</source>
        <translation>%1 该日志行也未能保存：%2</translation>
    </message>
    <message>
        <source>%1 The log line went to the spool file &quot;%2&quot;; the next run sends it.</source>
        <translation>%1 该日志行已存入缓存文件 &quot;%2&quot;；下一次运行会发送它。</translation>
    </message>
    <message>
        <source>the spool file &quot;%1&quot; cannot be locked (lock file &quot;%1.lock&quot;)</source>
        <translation>缓存文件 &quot;%1&quot; 无法锁定 (锁文件 &quot;%1.lock&quot;)</translation>
    </message>
    <message>
        <source>The spool file &quot;%1&quot; cannot be read: %2</source>
        <translation>缓存文件 &quot;%1&quot; 无法读取：%2</translation>
    </message>
    <message>
        <source>The spool file &quot;%1&quot; cannot be written: %2</source>
        <translation>缓存文件 &quot;%1&quot; 无法写入：%2</translation>
    </message>
    <message>
        <source>a transaction</source>
        <translation>一个事务</translation>
    </message>
    <message>
        <source>the lock for its tables</source>
        <translation>其数据表的锁</translation>
    </message>
    <message>
        <source>a look at its tables</source>
        <translation>查看其数据表</translation>
    </message>
    <message>
        <source>a look at its tables&apos; version</source>
        <translation>查看其数据表的版本</translation>
    </message>
    <message>
        <source>The %1 holds tables of version %2, newer than this program knows (%3): use the newer program there.</source>
        <translation>%1 的数据表版本为 %2，比本程序所知的 (%3) 新：请在那里使用较新的程序。</translation>
    </message>
    <message>
        <source>The %1 holds no tables of this program yet: the first run with a --serial-start makes them.</source>
        <translation>%1 还没有本程序的数据表：第一次使用 --serial-start 运行时会创建它们。</translation>
    </message>
    <message>
        <source>making its tables</source>
        <translation>创建其数据表</translation>
    </message>
    <message>
        <source>the end of a transaction</source>
        <translation>事务的结束</translation>
    </message>
    <message>
        <source>a look at its series</source>
        <translation>查看其序列号系列</translation>
    </message>
    <message>
        <source>The %1 has no serial-number series &quot;%2&quot;: give --serial-start with the first number to make it.</source>
        <translation>%1 没有序列号系列 &quot;%2&quot;：请用 --serial-start 给出第一个号码来创建它。</translation>
    </message>
    <message>
        <source>making the series</source>
        <translation>创建序列号系列</translation>
    </message>
    <message>
        <source>The serial-number series &quot;%1&quot; in the %2 began at %3, not at %4: give its own --serial-start, or none.</source>
        <translation>%2 中的序列号系列 &quot;%1&quot; 从 %3 开始，而不是 %4：请给出它自己的 --serial-start，或不给。</translation>
    </message>
    <message>
        <source>The serial-number series &quot;%1&quot; in the %2 holds numbers of %3 bytes, not %4: give --serial-bytes %3.</source>
        <translation>%2 中的序列号系列 &quot;%1&quot; 的号码为 %3 字节，而不是 %4：请给出 --serial-bytes %3。</translation>
    </message>
    <message>
        <source>the serial-number series &quot;%1&quot; in the %2</source>
        <translation>%2 中的序列号系列 &quot;%1&quot;</translation>
    </message>
    <message>
        <source>a look at the numbers given back</source>
        <translation>查看已归还的号码</translation>
    </message>
    <message>
        <source>the next number</source>
        <translation>下一个号码</translation>
    </message>
    <message>
        <source>The next number of the serial-number series &quot;%1&quot;, %2, is larger than %3, the largest the serial number&apos;s bytes hold.</source>
        <translation>序列号系列 &quot;%1&quot; 的下一个号码 %2 大于 %3，即序列号的字节所能容纳的最大值。</translation>
    </message>
    <message>
        <source>the reservation of a number</source>
        <translation>预留号码</translation>
    </message>
    <message>
        <source>a change of a number&apos;s state</source>
        <translation>更改号码的状态</translation>
    </message>
    <message>
        <source>it is no longer reserved for this station</source>
        <translation>它已不再为本工位预留</translation>
    </message>
    <message>
        <source>number %1 of the serial-number series &quot;%2&quot; was not marked %3 (it stays reserved): %4</source>
        <translation>序列号系列 &quot;%2&quot; 的号码 %1 未标记为%3 (仍保持预留): %4</translation>
    </message>
    <message>
        <source>used</source>
        <translation>已使用</translation>
    </message>
    <message>
        <source>given back</source>
        <translation>已归还</translation>
    </message>
    <message>
        <source>a look at its numbers</source>
        <translation>查看其号码</translation>
    </message>
    <message>
        <source>the release of a number</source>
        <translation>释放号码</translation>
    </message>
    <message>
        <source>Number %1 of %2 is given back; it is handed out again before any new one.</source>
        <translation>%2 的号码 %1 已归还; 它会在任何新号码之前再次发出。</translation>
    </message>
    <message>
        <source>Reserved:    %1 by %2, process %3, since %4 (%5)</source>
        <translation>已保留:     %1, 由 %2, 进程 %3, 自 %4 起 (%5)</translation>
    </message>
    <message>
        <source>still connected</source>
        <translation>仍在连接</translation>
    </message>
    <message>
        <source>no longer connected</source>
        <translation>已不再连接</translation>
    </message>
    <message>
        <source>The %1 gave no answer in time to %2.</source>
        <translation>%1 未及时响应%2。</translation>
    </message>
    <message>
        <source>The database URL cannot be used: %1.</source>
        <translation>数据库 URL 无法使用: %1。</translation>
    </message>
    <message>
        <source>The %1 refused the connection: %2.</source>
        <translation>%1 拒绝了连接: %2。</translation>
    </message>
    <message>
        <source>an earlier call to it got no answer</source>
        <translation>先前对它的调用没有得到响应</translation>
    </message>
    <message>
        <source>a setting</source>
        <translation>一项设置</translation>
    </message>
    <message>
        <source>no answer before the run stopped</source>
        <translation>在运行停止前没有响应</translation>
    </message>
    <message>
        <source>no answer in time</source>
        <translation>未及时响应</translation>
    </message>
    <message>
        <source>%1 The log line went to the spool file &quot;%2&quot;.</source>
        <translation>%1 该日志行已存入暂存文件 &quot;%2&quot;。</translation>
    </message>
    <message>
        <source>The %1 holds a damaged table at89_schema (%2): a person who looks after it should mend it.</source>
        <translation>%1 的数据表 at89_schema 已损坏 (%2): 请由负责维护的人修复。</translation>
    </message>
    <message>
        <source>it holds no version</source>
        <translation>其中没有版本</translation>
    </message>
    <message>
        <source>the upgrade of its tables</source>
        <translation>升级其数据表</translation>
    </message>
    <message>
        <source>it holds no database id</source>
        <translation>其中没有数据库标识</translation>
    </message>
    <message>
        <source>a look at this user&apos;s rights</source>
        <translation>查看此用户的权限</translation>
    </message>
    <message>
        <source>The %1 does not give this user what it needs: %2 (GRANT it, as the README shows).</source>
        <translation>%1 没有给此用户所需的权限: %2 (请按 README 所示以 GRANT 授予)。</translation>
    </message>
    <message>
        <source>number %1 of the serial-number series &quot;%2&quot; is the chip&apos;s, but was not marked used: %3 The mark went to the spool file &quot;%4&quot;; the next run sends it.</source>
        <translation>序号系列 &quot;%2&quot; 的号码 %1 属于该芯片, 但未标为已使用: %3 该标记已存入暂存文件 &quot;%4&quot;; 下一次运行会发送它。</translation>
    </message>
    <message>
        <source>Number %1 of %2 is not reserved: only a reserved number is given back.</source>
        <translation>%2 的号码 %1 未被保留: 只有保留中的号码才能归还。</translation>
    </message>
    <message>
        <source>Number %1 of %2 is held by %3, process %4, which is %5: it was not given back. That run gives it back, or keeps it for its chip, when the chip is done.</source>
        <translation>%2 的号码 %1 由 %3 (进程 %4) 持有, 它%5: 号码未归还。该次运行会在芯片完成时归还它, 或留给它的芯片。</translation>
    </message>
    <message>
        <source>Number %1 of %2 is reserved by %3, process %4, which is %5; a chip that passed may carry it. Check the chip on that station&apos;s bench and its log rows or spool, then give the number back with --force.</source>
        <translation>%2 的号码 %1 由 %3 (进程 %4) 保留, 它%5; 已成功的芯片可能带有此号码。请检查该工作站工作台上的芯片及其日志行或暂存文件, 然后以 --force 归还此号码。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no regular file (a FIFO, a device, a socket or a folder): it cannot be the log&apos;s spool file or its lock; move it away.</source>
        <translation>&quot;%1&quot; 不是普通文件 (而是 FIFO、设备、socket 或文件夹): 它不能作为日志的暂存文件或其锁定文件; 请将它移走。</translation>
    </message>
    <message>
        <source>it is no regular file</source>
        <translation>它不是普通文件</translation>
    </message>
    <message>
        <source>the file &quot;%1&quot; cannot be written: %2</source>
        <translation>文件 &quot;%1&quot; 无法写入: %2</translation>
    </message>
    <message>
        <source>Lines of the spool file &quot;%1&quot; that the %2 refused could not be moved aside: %3</source>
        <translation>暂存文件 &quot;%1&quot; 中被%2拒绝的行无法移到一旁: %3</translation>
    </message>
    <message>
        <source>A line of the spool file that the %1 refused for its content (or that does not read) went to &quot;%2&quot;: look at it there.</source>
        <translation>暂存文件中有一行因内容被%1拒绝 (或无法读取), 已移到 &quot;%2&quot;: 请在那里查看。</translation>
    </message>
    <message>
        <source>%1 lines of the spool file that the %2 refused for their content (or that do not read) went to &quot;%3&quot;: look at them there.</source>
        <translation>暂存文件中有 %1 行因内容被%2拒绝 (或无法读取), 已移到 &quot;%3&quot;: 请在那里查看。</translation>
    </message>
    <message>
        <source>The database URL holds a NUL character (%00), which no name may hold.</source>
        <translation>数据库 URL 含有 NUL 字符 (%00), 任何名称都不能含有它。</translation>
    </message>
</context>
<context>
    <name>files</name>
    <message>
        <source>Cannot read the file &quot;%1&quot;:
%2</source>
        <translation>无法读取文件 &quot;%1&quot;:
%2</translation>
    </message>
    <message>
        <source>Cannot save the file &quot;%1&quot;:
%2
Any existing file of that name is unchanged.</source>
        <translation>无法保存文件 &quot;%1&quot;:
%2
同名的原有文件 (若有) 未被改动。</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; has %2 damaged record(s), the first on line %3.
Damaged records were not loaded: check the file before programming a chip.</source>
        <translation>文件 &quot;%1&quot; 有 %2 条损坏的记录，第一条在第 %3 行。
损坏的记录未加载：烧录前请先检查文件。</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; holds no data records: nothing was loaded from it.
Check the file before programming a chip.</source>
        <translation>文件 &quot;%1&quot; 没有任何数据记录：未从中加载任何数据。
烧录前请先检查文件。</translation>
    </message>
    <message>
        <source>It is not a regular file but a device, a pipe, a socket or a folder.</source>
        <translation>它不是普通文件，而是设备、管道、套接字或文件夹。</translation>
    </message>
    <message>
        <source>No temporary file can be made in the folder &quot;%1&quot; (%2). A save writes the whole file to a temporary file beside it before it replaces the file.</source>
        <translation>无法在文件夹 &quot;%1&quot; 中创建临时文件 (%2)。保存时会先将整个文件写入其旁边的临时文件，然后才替换该文件。</translation>
    </message>
    <message>
        <source>The simulated chip file &quot;%1&quot; cannot be used: %2 The simulated chip starts blank.</source>
        <translation>模拟芯片文件 &quot;%1&quot; 无法使用：%2 模拟芯片以空白状态开始。</translation>
    </message>
    <message>
        <source>The simulated chip cannot be kept in &quot;%1&quot;: %2</source>
        <translation>无法将模拟芯片保存到 &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>It holds %1 bytes, not %2.</source>
        <translation>它有 %1 个字节，而不是 %2 个。</translation>
    </message>
</context>
<context>
    <name>image</name>
    <message>
        <source>File CRC-32 : %1</source>
        <translation>文件 CRC-32 : %1</translation>
    </message>
    <message>
        <source>File SHA-256 : %1</source>
        <translation>文件 SHA-256 : %1</translation>
    </message>
    <message>
        <source>%1 image CRC-32 : %2</source>
        <translation>%1 镜像 CRC-32 : %2</translation>
    </message>
    <message>
        <source>%1 image SHA-256 : %2</source>
        <translation>%1 镜像 SHA-256 : %2</translation>
    </message>
    <message>
        <source>it holds %1 bytes, more than an image file of any chip (at most %2).</source>
        <translation>它有 %1 字节, 超过任何芯片的映像文件 (最多 %2)。</translation>
    </message>
</context>
<context>
    <name>job</name>
    <message>
        <source> is missing.</source>
        <translation> 缺失。</translation>
    </message>
    <message>
        <source> is %1: give %2.</source>
        <translation> 为 %1：请给出%2。</translation>
    </message>
    <message>
        <source> is missing: this is no job file (a job says &quot;format&quot;: &quot;%1&quot;).</source>
        <translation> 缺失：这不是作业文件 (作业文件中有 &quot;format&quot;: &quot;%1&quot;)。</translation>
    </message>
    <message>
        <source> is %1, not &quot;%2&quot;: this is no job file of this tool.</source>
        <translation> 为 %1，而不是 &quot;%2&quot;：这不是本工具的作业文件。</translation>
    </message>
    <message>
        <source> is %1: give a whole number, %2 for this tool&apos;s jobs.</source>
        <translation> 为 %1：请给出整数，本工具的作业为 %2。</translation>
    </message>
    <message>
        <source> is %1: the job was saved by a newer tool, and this one reads version %2 only.</source>
        <translation> 为 %1：此作业由较新的工具保存，本工具只能读取版本 %2。</translation>
    </message>
    <message>
        <source> is %1: use AT89C1051, AT89C2051 or AT89C4051.</source>
        <translation> 为 %1：请使用 AT89C1051、AT89C2051 或 AT89C4051。</translation>
    </message>
    <message>
        <source>the image file&apos;s name</source>
        <translation>固件文件的名称</translation>
    </message>
    <message>
        <source> is %1: give the image file&apos;s SHA-256, 64 hex digits as sha256sum prints them.</source>
        <translation> 为 %1：请给出固件文件的 SHA-256，即 sha256sum 输出的 64 个十六进制数字。</translation>
    </message>
    <message>
        <source> is %1: list the steps, one or more of %2.</source>
        <translation> 为 %1：请列出步骤，为 %2 中的一个或多个。</translation>
    </message>
    <message>
        <source>: %1 is no step of a job, which programs chips: use %2.</source>
        <translation>: %1 不是作业的步骤，作业用于烧录芯片：请使用 %2。</translation>
    </message>
    <message>
        <source>: %1 is given twice; give each step once.</source>
        <translation>: %1 给出了两次；每个步骤请只给一次。</translation>
    </message>
    <message>
        <source>: %1 comes after &quot;%2&quot;; steps go in the order %3.</source>
        <translation>: %1 在 &quot;%2&quot; 之后；步骤的顺序为 %3。</translation>
    </message>
    <message>
        <source> holds %1 but not program: several steps run around program. Add program, or give one step alone.</source>
        <translation> 含有 %1 但没有 program：这些步骤围绕 program 运行。请加上 program，或只给一个步骤。</translation>
    </message>
    <message>
        <source> is %1: list the ports, 1 to %2 of them.</source>
        <translation> 为 %1：请列出端口，1 到 %2 个。</translation>
    </message>
    <message>
        <source> holds %1 ports: a job runs at most %2 at once.</source>
        <translation> 含有 %1 个端口：一个作业最多同时运行 %2 个。</translation>
    </message>
    <message>
        <source>: %1 is no port name: use COM1..COM18, a device path or sim.</source>
        <translation>: %1 不是端口名称：请使用 COM1..COM18、设备路径或 sim。</translation>
    </message>
    <message>
        <source>: %1 is given twice; give each port once.</source>
        <translation>: %1 给出了两次；每个端口请只给一次。</translation>
    </message>
    <message>
        <source> is %1: give an object with &quot;file&quot; and &quot;address&quot;.</source>
        <translation> 为 %1：请给出含有 &quot;file&quot; 和 &quot;address&quot; 的对象。</translation>
    </message>
    <message>
        <source>give the serial-number file&apos;s name.</source>
        <translation>请给出序列号文件的名称。</translation>
    </message>
    <message>
        <source>give the address in hex, as the hex view shows it (07FE).</source>
        <translation>请以十六进制给出地址，与十六进制视图中的显示一致 (07FE)。</translation>
    </message>
    <message>
        <source>use 1, 2, 3 or 4.</source>
        <translation>请使用 1、2、3 或 4。</translation>
    </message>
    <message>
        <source>use little or big.</source>
        <translation>请使用 little 或 big。</translation>
    </message>
    <message>
        <source>: serial numbers go into the chips being programmed, and &quot;steps&quot; holds no program.</source>
        <translation>: 序列号写入正在烧录的芯片，而 &quot;steps&quot; 中没有 program。</translation>
    </message>
    <message>
        <source> is %1: give the log file&apos;s name, or leave the key out.</source>
        <translation> 为 %1：请给出日志文件的名称，或省略这个键。</translation>
    </message>
    <message>
        <source> is %1: use true or false.</source>
        <translation> 为 %1：请使用 true 或 false。</translation>
    </message>
    <message>
        <source>%1: %2 bytes are too many for a job file; this is no job.</source>
        <translation>%1: %2 字节对作业文件来说太多；这不是作业文件。</translation>
    </message>
    <message>
        <source>%1: this is no job file: its JSON does not read (%2 at byte %3).</source>
        <translation>%1：这不是作业文件：它的 JSON 无法读取 (%2，位于第 %3 字节)。</translation>
    </message>
    <message>
        <source>%1: this is no job file: its JSON is not an object of keys.</source>
        <translation>%1：这不是作业文件：它的 JSON 不是由键组成的对象。</translation>
    </message>
    <message>
        <source>The image &quot;%1&quot; holds %2 bytes, more than an image file of any chip (at most %3).</source>
        <translation>固件文件 &quot;%1&quot; 有 %2 字节，超过任何芯片的固件文件 (最多 %3)。</translation>
    </message>
    <message>
        <source>give a PostgreSQL URL (postgresql://user@host/database).</source>
        <translation>请给出 PostgreSQL URL (postgresql://user@host/database)。</translation>
    </message>
    <message>
        <source>the numbers come from &quot;file&quot; or from &quot;database&quot;, not both.</source>
        <translation>号码来自 &quot;file&quot; 或 &quot;database&quot;，不能两者都是。</translation>
    </message>
    <message>
        <source>give the name of the database&apos;s series.</source>
        <translation>请给出数据库中序列号系列的名称。</translation>
    </message>
    <message>
        <source>give the series&apos; first number, a whole number from 0.</source>
        <translation>请给出序列号系列的第一个号码，从 0 起的整数。</translation>
    </message>
    <message>
        <source>use true or false.</source>
        <translation>请用 true 或 false。</translation>
    </message>
    <message>
        <source> holds a NUL character (\u0000), which no name may hold.</source>
        <translation> 含有 NUL 字符 (\u0000), 任何名称都不能含有它。</translation>
    </message>
    <message>
        <source>%1: %2 is given twice; give each key once.</source>
        <translation>%1: %2 给出了两次; 每个键请只给一次。</translation>
    </message>
    <message>
        <source> is %1: give the trace file&apos;s name, - for standard error, or leave the key out.</source>
        <translation> 为 %1：请给出跟踪文件的名称，- 表示标准错误，或省略这个键。</translation>
    </message>
</context>
<context>
    <name>language</name>
    <message>
        <source>&amp;English</source>
        <comment>this language&apos;s own name</comment>
        <extracomment>This language&apos;s own name in its own script, with an access letter: the Language menu shows it so in every language.</extracomment>
        <translation>简体中文(&amp;S)</translation>
    </message>
</context>
<context>
    <name>link</name>
    <message>
        <source>Unknown error</source>
        <translation>未知错误</translation>
    </message>
</context>
<context>
    <name>messages</name>
    <message>
        <source>RUN</source>
        <comment>entry 0</comment>
        <translation>执行</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>entry 1</comment>
        <translation>取消</translation>
    </message>
    <message>
        <source>Erase</source>
        <comment>entry 2</comment>
        <translation>擦除存储器</translation>
    </message>
    <message>
        <source>Erase Flash Memory</source>
        <comment>entry 3</comment>
        <translation>擦除程序存储器 </translation>
    </message>
    <message>
        <source>Erase Success</source>
        <comment>entry 4</comment>
        <translation>擦除完毕</translation>
    </message>
    <message>
        <source>Check Blank </source>
        <comment>entry 5</comment>
        <translation>查空</translation>
    </message>
    <message>
        <source>Check Blank OK </source>
        <comment>entry 6</comment>
        <translation>查空成功</translation>
    </message>
    <message>
        <source>Check Blank failed </source>
        <comment>entry 7</comment>
        <translation>查空失败（非空）</translation>
    </message>
    <message>
        <source>Programming </source>
        <comment>entry 8</comment>
        <translation>烧录</translation>
    </message>
    <message>
        <source>Programming Success </source>
        <comment>entry 9</comment>
        <translation>烧录成功</translation>
    </message>
    <message>
        <source>Programming Failed </source>
        <comment>entry 10</comment>
        <translation>烧录失败</translation>
    </message>
    <message>
        <source>Read Flash</source>
        <comment>entry 11</comment>
        <translation>读取 Flash 内容</translation>
    </message>
    <message>
        <source>Read Form Flash Memory </source>
        <comment>entry 12</comment>
        <translation>读取 Flash 存储器内容</translation>
    </message>
    <message>
        <source>Read Success </source>
        <comment>entry 13</comment>
        <translation>读取完毕</translation>
    </message>
    <message>
        <source>Write Lock Bit </source>
        <comment>entry 14</comment>
        <translation>写入加密位</translation>
    </message>
    <message>
        <source>Write Lock Bit Success </source>
        <comment>entry 15</comment>
        <translation>写入加密位完毕</translation>
    </message>
    <message>
        <source>Write Lock Bit 1</source>
        <comment>entry 16</comment>
        <translation>写入加密位 1</translation>
    </message>
    <message>
        <source>Write Lock Bit 2</source>
        <comment>entry 17</comment>
        <translation>写入加密位 2</translation>
    </message>
    <message>
        <source>Write All Lock Bit</source>
        <comment>entry 18</comment>
        <translation>写入全部加密位</translation>
    </message>
    <message>
        <source>Auto Programming</source>
        <comment>entry 19</comment>
        <translation>自动烧录</translation>
    </message>
    <message>
        <source>Auto Programming Success</source>
        <comment>entry 20</comment>
        <translation>自动烧录成功</translation>
    </message>
    <message>
        <source>Verify</source>
        <comment>entry 21</comment>
        <translation>校验内容</translation>
    </message>
    <message>
        <source>Verify Success </source>
        <comment>entry 22</comment>
        <translation>校验成功</translation>
    </message>
    <message>
        <source>Verify Failed </source>
        <comment>entry 23</comment>
        <translation>校验失败</translation>
    </message>
    <message>
        <source>Part Number</source>
        <comment>entry 24</comment>
        <translation>芯片型号</translation>
    </message>
    <message>
        <source>COM. Port : 9600,N,8,2</source>
        <comment>entry 25</comment>
        <translation>端口：9600,N,8,2</translation>
    </message>
    <message>
        <source>Start Address :</source>
        <comment>entry 27</comment>
        <translation>起始地址：</translation>
    </message>
    <message>
        <source>Stop Address :</source>
        <comment>entry 28</comment>
        <translation>结束地址：</translation>
    </message>
    <message>
        <source>Check Sum :</source>
        <comment>entry 29</comment>
        <translation>校验和：</translation>
    </message>
    <message>
        <source>Progress</source>
        <comment>entry 30</comment>
        <translation>进度</translation>
    </message>
    <message>
        <source>Connected 9600,N,8,1</source>
        <comment>entry 31</comment>
        <translation>已连接 9600,N,8,1</translation>
    </message>
    <message>
        <source>COM Port Cannot Open </source>
        <comment>entry 32</comment>
        <translation>端口无法打开 </translation>
    </message>
    <message>
        <source>Device No Response </source>
        <comment>entry 33</comment>
        <translation>设备无响应 </translation>
    </message>
    <message>
        <source>The programmer&apos;s port %1 (%2) stopped working: %3. Check the cable; the next command opens the port again.</source>
        <comment>entry 34</comment>
        <extracomment>%1 the port name, %2 its device, %3 the system&apos;s reason.</extracomment>
        <translation>编程器的端口 %1 (%2) 停止工作：%3。请检查连接线；下一条命令会重新打开端口。</translation>
    </message>
    <message>
        <source>COM Port Lost </source>
        <comment>entry 35</comment>
        <translation>端口连接中断 </translation>
    </message>
    <message>
        <source>Read %1 of %2 bytes</source>
        <comment>entry 36</comment>
        <extracomment>%1 the bytes that arrived, %2 the chip&apos;s size.</extracomment>
        <translation>共 %2 字节，只读到 %1 字节</translation>
    </message>
    <message>
        <source>No byte of the chip&apos;s %1 bytes arrived</source>
        <comment>entry 37</comment>
        <translation>芯片的 %1 字节一个也没有收到</translation>
    </message>
    <message>
        <source>Verify Failed: %1 of %2 bytes came back</source>
        <comment>entry 38</comment>
        <translation>校验失败：%2 字节只返回了 %1 字节</translation>
    </message>
    <message>
        <source>All %1 bytes match.</source>
        <comment>entry 39</comment>
        <extracomment>What a verify found: %1 the bytes compared; the address of the one that differs; the count that differ, %2 the address of the first.</extracomment>
        <translation>全部 %1 字节相同。</translation>
    </message>
    <message>
        <source>1 byte differs, at %1.</source>
        <comment>entry 40</comment>
        <translation>1 字节不同，位于 %1。</translation>
    </message>
    <message>
        <source>%1 bytes differ, the first at %2.</source>
        <comment>entry 41</comment>
        <translation>%1 字节不同，第一个位于 %2。</translation>
    </message>
    <message>
        <source>Busy: another program holds %1</source>
        <comment>entry 42</comment>
        <extracomment>%1 the device as the user named it.</extracomment>
        <translation>忙：另一个程序正在使用 %1</translation>
    </message>
    <message>
        <source>close that program, or pick another port</source>
        <comment>entry 43</comment>
        <translation>请关闭该程序，或选择其他端口</translation>
    </message>
    <message>
        <source>Busy: process %2 holds %1 (lock file %3)</source>
        <comment>entry 44</comment>
        <extracomment>%1 the device, %2 the process id, %3 the lock file.</extracomment>
        <translation>忙：进程 %2 正在使用 %1 (锁文件 %3)</translation>
    </message>
    <message>
        <source>end process %1, or pick another port</source>
        <comment>entry 45</comment>
        <extracomment>%1 the process id.</extracomment>
        <translation>请结束进程 %1，或选择其他端口</translation>
    </message>
    <message>
        <source>Busy: %2 (process %3) holds %1 (lock file %4)</source>
        <comment>entry 46</comment>
        <extracomment>%1 the device, %2 the program, %3 its process id, %4 the lock file.</extracomment>
        <translation>忙：%2 (进程 %3) 正在使用 %1 (锁文件 %4)</translation>
    </message>
    <message>
        <source>close %1 (process %2), or pick another port</source>
        <comment>entry 47</comment>
        <extracomment>%1 the program, %2 its process id.</extracomment>
        <translation>请关闭 %1 (进程 %2)，或选择其他端口</translation>
    </message>
    <message>
        <source>Permission denied: %1 belongs to %2:%3 with mode %4, so no group of users may open it</source>
        <comment>entry 48</comment>
        <extracomment>%1 the device, %2 its owner, %3 its group, %4 its mode (0600).</extracomment>
        <translation>权限不足：%1 属于 %2:%3，权限为 %4，没有任何用户组可以打开它</translation>
    </message>
    <message>
        <source>have udev give it to the group %1: put this line in /etc/udev/rules.d/99-serial.rules: %2, then run sudo udevadm control --reload-rules &amp;&amp; sudo udevadm trigger</source>
        <comment>entry 49</comment>
        <extracomment>%1 the group for serial devices, %2 the rules line.</extracomment>
        <translation>请让 udev 把它交给用户组 %1：在 /etc/udev/rules.d/99-serial.rules 中写入这一行：%2，然后运行 sudo udevadm control --reload-rules &amp;&amp; sudo udevadm trigger</translation>
    </message>
    <message>
        <source>%1; and %2</source>
        <comment>entry 50</comment>
        <extracomment>Two fixes that are both needed.</extracomment>
        <translation>%1；并且%2</translation>
    </message>
    <message>
        <source>Permission denied: you are in the group %2, which owns %1, but this login started before you were added</source>
        <comment>entry 51</comment>
        <extracomment>%1 the device node, %2 its group.</extracomment>
        <translation>权限不足：您已在拥有 %1 的用户组 %2 中，但本次登录是在加入之前开始的</translation>
    </message>
    <message>
        <source>log out and in again (or restart the computer), so that your login has the group %1</source>
        <comment>entry 52</comment>
        <extracomment>%1 the group.</extracomment>
        <translation>请注销后重新登录 (或重启计算机)，使本次登录获得用户组 %1</translation>
    </message>
    <message>
        <source>Permission denied: %1 belongs to the group %2, and you are not in it</source>
        <comment>entry 53</comment>
        <extracomment>%1 the device, %2 its group.</extracomment>
        <translation>权限不足：%1 属于用户组 %2，而您不在该组中</translation>
    </message>
    <message>
        <source>add your user to the group %1, which owns %2: sudo usermod -aG %1 $USER, then log in again</source>
        <comment>entry 54</comment>
        <extracomment>%1 the group, %2 the device node.</extracomment>
        <translation>请将您的用户加入拥有 %2 的用户组 %1: sudo usermod -aG %1 $USER，然后重新登录</translation>
    </message>
    <message>
        <source>No such device: %1</source>
        <comment>entry 55</comment>
        <translation>找不到设备：%1</translation>
    </message>
    <message>
        <source>No such device: %1 (%2)</source>
        <comment>entry 56</comment>
        <extracomment>%1 the device, %2 the system&apos;s reason.</extracomment>
        <translation>找不到设备：%1 (%2)</translation>
    </message>
    <message>
        <source>plug the adapter in, or map the port to a device that is there</source>
        <comment>entry 57</comment>
        <translation>请插上 USB 转串口线，或将端口映射到存在的设备</translation>
    </message>
    <message>
        <source>Not a serial device: %1</source>
        <comment>entry 58</comment>
        <translation>不是串口设备：%1</translation>
    </message>
    <message>
        <source>map the port to a serial device</source>
        <comment>entry 59</comment>
        <translation>请将端口映射到串口设备</translation>
    </message>
    <message>
        <source>cannot be opened</source>
        <comment>entry 60</comment>
        <translation>无法打开</translation>
    </message>
    <message>
        <source>%1 does not open: %2</source>
        <comment>entry 61</comment>
        <extracomment>%1 the port name, %2 the reason.</extracomment>
        <translation>%1 无法打开：%2</translation>
    </message>
    <message>
        <source>To fix it: %1</source>
        <comment>entry 62</comment>
        <extracomment>%1 the fix.</extracomment>
        <translation>解决方法：%1</translation>
    </message>
    <message>
        <source>Port Map</source>
        <comment>entry 63</comment>
        <translation>端口映射</translation>
    </message>
    <message>
        <source>Port</source>
        <comment>entry 64</comment>
        <translation>端口</translation>
    </message>
    <message>
        <source>Device</source>
        <comment>entry 65</comment>
        <translation>设备</translation>
    </message>
    <message>
        <source>Description</source>
        <comment>entry 66</comment>
        <translation>说明</translation>
    </message>
    <message>
        <source>Default (%1)</source>
        <comment>entry 67</comment>
        <extracomment>%1 the device a port without an entry opens.</extracomment>
        <translation>默认 (%1)</translation>
    </message>
    <message>
        <source>Simulated programmer (sim)</source>
        <comment>entry 68</comment>
        <translation>模拟编程器 (sim)</translation>
    </message>
    <message>
        <source>Other device path</source>
        <comment>entry 69</comment>
        <translation>其他设备路径</translation>
    </message>
    <message>
        <source>not found</source>
        <comment>entry 70</comment>
        <translation>未找到</translation>
    </message>
    <message>
        <source>No serial devices found</source>
        <comment>entry 71</comment>
        <translation>未找到串口设备</translation>
    </message>
    <message>
        <source>Device for %1:</source>
        <comment>entry 72</comment>
        <extracomment>%1 the port name.</extracomment>
        <translation>%1 的设备：</translation>
    </message>
    <message>
        <source>Device path:</source>
        <comment>entry 73</comment>
        <translation>设备路径：</translation>
    </message>
    <message>
        <source>This run uses the simulated programmer on every port (--simulate). The map is saved all the same and is used when the program runs without --simulate.</source>
        <comment>entry 74</comment>
        <translation>本次运行的每个端口都使用模拟编程器 (--simulate)。映射仍会保存，在不使用 --simulate 运行程序时生效。</translation>
    </message>
    <message>
        <source>OK</source>
        <comment>entry 75</comment>
        <translation>确定</translation>
    </message>
    <message>
        <source>%1 holds data up to %2; the %3 holds 0000..%4</source>
        <comment>entry 76</comment>
        <extracomment>%1 the file, %2 its last data address, %3 the chip, %4 the chip&apos;s last address.</extracomment>
        <translation>%1 含有直到地址 %2 的数据；%3 只能容纳 0000..%4</translation>
    </message>
    <message>
        <source>The image holds data up to %1, past the %2&apos;s last address %3. Go on with 0000..%3 only?</source>
        <comment>entry 77</comment>
        <extracomment>%1 the image&apos;s last data address, %2 the chip, %3 the chip&apos;s last address.</extracomment>
        <translation>固件文件的数据直到地址 %1，超过 %2 的最后地址 %3。是否只用 0000..%3 继续?</translation>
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
        <translation>无法读取的条目，不是单个设备名称</translation>
    </message>
    <message>
        <source>%1 holds nothing for the %2 (0000..%3): its first byte is at %4</source>
        <comment>entry 81</comment>
        <extracomment>%1 the file, %2 the chip, %3 the chip&apos;s last address, %4 the file&apos;s first address.</extracomment>
        <translation>%1 在 %2 的范围 (0000..%3) 内没有任何数据：它的第一个字节在地址 %4</translation>
    </message>
    <message>
        <source>No chip is selected. Pick AT89C1051, AT89C2051 or AT89C4051 in the Part Number list, then run the operation again.</source>
        <comment>entry 82</comment>
        <translation>未选择芯片。请在芯片型号列表中选择 AT89C1051、AT89C2051 或 AT89C4051，然后再执行一次。</translation>
    </message>
    <message>
        <source>No chip is selected: give --chip AT89C1051, AT89C2051 or AT89C4051.</source>
        <comment>entry 83</comment>
        <translation>未选择芯片：请用 --chip 指定 AT89C1051、AT89C2051 或 AT89C4051。</translation>
    </message>
    <message>
        <source>Production</source>
        <comment>entry 84</comment>
        <translation>量产</translation>
    </message>
    <message>
        <source>&amp;Production...</source>
        <comment>entry 85</comment>
        <translation>量产(&amp;P)...</translation>
    </message>
    <message>
        <source>Image</source>
        <comment>entry 86</comment>
        <translation>固件文件</translation>
    </message>
    <message>
        <source>Steps</source>
        <comment>entry 87</comment>
        <translation>步骤</translation>
    </message>
    <message>
        <source>Ports</source>
        <comment>entry 88</comment>
        <translation>端口</translation>
    </message>
    <message>
        <source>Serial numbers</source>
        <comment>entry 89</comment>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Log</source>
        <comment>entry 90</comment>
        <translation>日志</translation>
    </message>
    <message>
        <source>Alert when a round ends</source>
        <comment>entry 91</comment>
        <translation>一轮结束时提醒</translation>
    </message>
    <message>
        <source>New</source>
        <comment>entry 92</comment>
        <translation>新建</translation>
    </message>
    <message>
        <source>Open...</source>
        <comment>entry 93</comment>
        <translation>打开...</translation>
    </message>
    <message>
        <source>Save</source>
        <comment>entry 94</comment>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save As...</source>
        <comment>entry 95</comment>
        <translation>另存为...</translation>
    </message>
    <message>
        <source>Start (F5)</source>
        <comment>entry 96</comment>
        <translation>开始 (F5)</translation>
    </message>
    <message>
        <source>Stop (Esc)</source>
        <comment>entry 97</comment>
        <translation>停止 (Esc)</translation>
    </message>
    <message>
        <source>Run again</source>
        <comment>entry 98</comment>
        <translation>重新运行</translation>
    </message>
    <message>
        <source>Reset</source>
        <comment>entry 99</comment>
        <translation>清零</translation>
    </message>
    <message>
        <source>Passed: %1   Failed: %2   Total: %3</source>
        <comment>entry 100</comment>
        <translation>成功：%1   失败：%2   总数：%3</translation>
    </message>
    <message>
        <source>%1 passed, %2 failed</source>
        <comment>entry 101</comment>
        <translation>%1 个成功，%2 个失败</translation>
    </message>
    <message>
        <source>held by the main window</source>
        <comment>entry 102</comment>
        <translation>主窗口使用中</translation>
    </message>
    <message>
        <source>%1 is held by the main window: pick another port there, or take it out of the job. Nothing was sent.</source>
        <comment>entry 103</comment>
        <translation>%1 正由主窗口使用：请在主窗口选择其他端口，或把它从作业中移除。没有发送任何数据。</translation>
    </message>
    <message>
        <source>%1 is in use by a round of the Production window: wait for the round to end, or pick another port.</source>
        <comment>entry 104</comment>
        <translation>%1 正由量产窗口的一轮烧录使用：请等待该轮结束，或选择其他端口。</translation>
    </message>
    <message>
        <source>The image changed since the job was saved.
The job&apos;s SHA-256:  %1
The file&apos;s SHA-256: %2
Take the new image into the job and run the round with it?</source>
        <comment>entry 105</comment>
        <translation>固件文件在作业保存后已被修改。
作业的 SHA-256:  %1
文件的 SHA-256: %2
要把新的固件文件纳入作业并用它运行这一轮吗?</translation>
    </message>
    <message>
        <source>A round is running. Stop every port between two packets and close the window?</source>
        <comment>entry 106</comment>
        <translation>烧录进行中。要在两个数据包之间停止所有端口并关闭窗口吗?</translation>
    </message>
    <message>
        <source>none</source>
        <comment>entry 107</comment>
        <translation>无</translation>
    </message>
    <message>
        <source>Waiting</source>
        <comment>entry 108</comment>
        <translation>等待中</translation>
    </message>
    <message>
        <source>Stopping between two packets...</source>
        <comment>entry 109</comment>
        <translation>正在两个数据包之间停止...</translation>
    </message>
    <message>
        <source>%1   checksum %2   SHA-256 %3</source>
        <comment>entry 110</comment>
        <translation>%1   校验和 %2   SHA-256 %3</translation>
    </message>
    <message>
        <source>Choose...</source>
        <comment>entry 111</comment>
        <translation>选择...</translation>
    </message>
    <message>
        <source>Clear</source>
        <comment>entry 112</comment>
        <translation>清除</translation>
    </message>
    <message>
        <source>%1   %2 byte(s) at %3, %4 significant first</source>
        <comment>entry 113</comment>
        <translation>%1   %2 字节于 %3, %4字节在前</translation>
    </message>
    <message>
        <source>Production jobs (*.at89job)</source>
        <comment>entry 114</comment>
        <translation>量产作业 (*.at89job)</translation>
    </message>
    <message>
        <source>The job cannot run yet: %1</source>
        <comment>entry 115</comment>
        <translation>作业还不能运行：%1</translation>
    </message>
    <message>
        <source>choose an image.</source>
        <comment>entry 116</comment>
        <translation>请选择固件文件。</translation>
    </message>
    <message>
        <source>tick at least one step.</source>
        <comment>entry 117</comment>
        <translation>请至少勾选一个步骤。</translation>
    </message>
    <message>
        <source>tick at least one port.</source>
        <comment>entry 118</comment>
        <translation>请至少勾选一个端口。</translation>
    </message>
    <message>
        <source>The job has changes that are not saved. Leave them?</source>
        <comment>entry 119</comment>
        <translation>作业有尚未保存的更改。要放弃吗?</translation>
    </message>
    <message>
        <source>Identify</source>
        <comment>entry 120</comment>
        <translation>识别编程器</translation>
    </message>
    <message>
        <source>S/N %1</source>
        <comment>entry 121</comment>
        <translation>序列号 %1</translation>
    </message>
    <message>
        <source>At most %1 ports in one job.</source>
        <comment>entry 122</comment>
        <translation>一个作业最多 %1 个端口。</translation>
    </message>
    <message>
        <source>Stopped: %1 passed, %2 failed</source>
        <comment>entry 123</comment>
        <translation>已停止：%1 个成功，%2 个失败</translation>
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
        <translation>(新作业)</translation>
    </message>
    <message>
        <source>Address</source>
        <comment>entry 127</comment>
        <translation>地址</translation>
    </message>
    <message>
        <source>Bytes</source>
        <comment>entry 128</comment>
        <translation>字节数</translation>
    </message>
    <message>
        <source>least significant byte first</source>
        <comment>entry 129</comment>
        <translation>低字节在前</translation>
    </message>
    <message>
        <source>most significant byte first</source>
        <comment>entry 130</comment>
        <translation>高字节在前</translation>
    </message>
    <message>
        <source>This job keeps its serial numbers or its log in a database, which this window does not reach: run it with at89c2051-cli --job FILE run. Nothing was sent.</source>
        <comment>entry 131</comment>
        <translation>此作业的序列号或日志存放在数据库中，本窗口无法连接：请用 at89c2051-cli --job FILE run 运行。没有发送任何数据。</translation>
    </message>
    <message>
        <source>Nothing was programmed: mend the file and choose it again.</source>
        <comment>entry 132</comment>
        <translation>没有烧录任何芯片：请修复文件后重新选择。</translation>
    </message>
    <message>
        <source>%1 is given in two of the job&apos;s roles (the image, the job file, the serial-number file and its lock, the log): give each its own file. Nothing was sent.</source>
        <comment>entry 133</comment>
        <translation>%1 在作业中承担了两种用途 (固件文件、作业文件、序列号文件及其锁文件、日志)：请为每种用途分别指定文件。没有发送任何数据。</translation>
    </message>
    <message>
        <source>Write over firmware</source>
        <comment>entry 134</comment>
        <translation>写在固件上</translation>
    </message>
    <message>
        <source>Nothing was programmed; tick &quot;Write over firmware&quot; to write the number over it.</source>
        <comment>entry 135</comment>
        <translation>未烧录任何数据；若要把序列号写在其上，请勾选 &quot;写在固件上&quot;。</translation>
    </message>
    <message>
        <source>Reserved:    %1 by %2, process %3, since %4 (%5)</source>
        <comment>entry 136</comment>
        <translation>已保留：    %1，由 %2 (进程 %3) 自 %4 起保留 (%5)</translation>
    </message>
    <message>
        <source>still running</source>
        <comment>entry 137</comment>
        <translation>仍在运行</translation>
    </message>
    <message>
        <source>gone</source>
        <comment>entry 138</comment>
        <translation>已不在</translation>
    </message>
    <message>
        <source>on another computer, not checked</source>
        <comment>entry 139</comment>
        <translation>在另一台计算机上，无法检查</translation>
    </message>
    <message>
        <source>Number %1 of %2 is held by %3, process %4, which is %5: it was not given back. That run gives it back, or keeps it for its chip, when the chip is done.</source>
        <comment>entry 140</comment>
        <translation>%2 的号码 %1 由 %3 (进程 %4) 持有，该进程%5：未归还此号码。那次运行在芯片完成时会自行归还，或留给它的芯片。</translation>
    </message>
    <message>
        <source>Number %1 of %2 is reserved by %3, process %4, which is %5; a chip that passed may carry it. Check the chip on that station&apos;s bench and its log rows or spool, then give the number back with --force.</source>
        <comment>entry 141</comment>
        <translation>%2 的号码 %1 由 %3 (进程 %4) 预留，该进程%5；可能已有通过的芯片带着它。请检查该工位上的芯片及其日志行或暂存文件，然后以 --force 归还此号码。</translation>
    </message>
    <message>
        <source>Number %1 of %2 is given back; it is handed out again before any new one.</source>
        <comment>entry 142</comment>
        <translation>%2 的号码 %1 已归还；它会先于任何新号码再次发出。</translation>
    </message>
    <message>
        <source>Number %1 of %2 is not reserved: only a reserved number is given back.</source>
        <comment>entry 143</comment>
        <translation>%2 的号码 %1 未被预留：只有预留中的号码才能归还。</translation>
    </message>
    <message>
        <source>the serial-number file &quot;%1&quot;</source>
        <comment>entry 144</comment>
        <translation>序列号文件 &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>operations</name>
    <message>
        <source>Identify</source>
        <translation>识别</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>擦除</translation>
    </message>
    <message>
        <source>Check blank</source>
        <translation>查空</translation>
    </message>
    <message>
        <source>Programming</source>
        <translation>烧录</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>校验</translation>
    </message>
    <message>
        <source>Lock bits</source>
        <translation>加密位</translation>
    </message>
</context>
<context>
    <name>ports</name>
    <message>
        <source>simulated programmer</source>
        <translation>模拟编程器</translation>
    </message>
    <message>
        <source>default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>unreadable: %1, not one device name</source>
        <translation>无法读取：%1，不是单个设备名称</translation>
    </message>
    <message>
        <source>mapped; no such device found</source>
        <translation>已映射；未找到该设备</translation>
    </message>
    <message>
        <source>mapped</source>
        <translation>已映射</translation>
    </message>
    <message>
        <source>mapped: %1</source>
        <translation>已映射：%1</translation>
    </message>
    <message>
        <source>No serial devices found.
</source>
        <translation>未找到串口设备。
</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Ports</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>描述</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>制造商</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>USB ID</source>
        <translation>USB ID</translation>
    </message>
    <message>
        <source>Stable name</source>
        <translation>固定名称</translation>
    </message>
    <message>
        <source>Serial devices found:
</source>
        <translation>找到的串口设备：
</translation>
    </message>
    <message>
        <source>a list of values</source>
        <translation>一组值</translation>
    </message>
    <message>
        <source>a value that is no text</source>
        <translation>不是文本的值</translation>
    </message>
    <message>
        <source>longer than %1 bytes</source>
        <translation>超过 %1 字节</translation>
    </message>
    <message>
        <source>a name holding a NUL character</source>
        <translation>含有 NUL 字符的名称</translation>
    </message>
</context>
<context>
    <name>production</name>
    <message>
        <source>The log &quot;%1&quot; cannot be opened: %2.</source>
        <translation>日志 &quot;%1&quot; 无法打开：%2。</translation>
    </message>
    <message>
        <source>The log &quot;%1&quot; did not get its line: %2.</source>
        <translation>日志 &quot;%1&quot; 未写入其记录行：%2。</translation>
    </message>
    <message>
        <source>it is not a regular file but a device, a pipe, a socket or a folder</source>
        <translation>它不是普通文件，而是设备、管道、套接字或文件夹</translation>
    </message>
    <message>
        <source>it is not empty and its first line is not the log&apos;s header, so it is no log of this tool; give a new file or a log this tool began</source>
        <translation>它不是空的，且第一行不是日志的标题行，所以不是本工具的日志；请给出一个新文件或本工具创建的日志</translation>
    </message>
    <message>
        <source>it is not empty, and it cannot be read to see that it is a log of this tool (%1)</source>
        <translation>它不是空的，且无法读取以确认它是本工具的日志 (%1)</translation>
    </message>
    <message>
        <source>it was deleted or moved away during the run, and it cannot be made again: %1</source>
        <translation>它在运行期间被删除或移走，且无法重新创建：%1</translation>
    </message>
    <message>
        <source>only %1 of its %2 bytes were written (%3)</source>
        <translation>它的 %2 字节只写入了 %1 字节 (%3)</translation>
    </message>
    <message>
        <source>it was deleted during the run, and it cannot be made again: %1</source>
        <translation>它在运行期间被删除，且无法重新创建：%1</translation>
    </message>
    <message>
        <source>only %1 of its %2 bytes were written</source>
        <translation>它的 %2 字节只写入了 %1 字节</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>它不是普通文件</translation>
    </message>
    <message>
        <source>no temporary file can be made in &quot;%1&quot; (%2)</source>
        <translation>无法在 &quot;%1&quot; 中创建临时文件 (%2)</translation>
    </message>
    <message>
        <source>The serial-number file &quot;%1&quot; cannot be locked: %2.%3</source>
        <translation>序列号文件 &quot;%1&quot; 无法锁定：%2。%3</translation>
    </message>
    <message>
        <source>Stopped while waiting for the lock on the serial-number file &quot;%1&quot; (lock file &quot;%2&quot;); no number was taken.</source>
        <translation>在等待序列号文件 &quot;%1&quot; 的锁时停止 (锁文件 &quot;%2&quot;)；未取用任何号码。</translation>
    </message>
    <message>
        <source>stopped while waiting for its lock</source>
        <translation>在等待其锁时停止</translation>
    </message>
    <message>
        <source>it stayed locked by another run for %1 s (lock file &quot;%2&quot;)</source>
        <translation>它被另一次运行锁定了 %1 秒 (锁文件 &quot;%2&quot;)</translation>
    </message>
    <message>
        <source>its lock file &quot;%1&quot; is not a regular file but a device, a pipe, a socket or a folder</source>
        <translation>它的锁文件 &quot;%1&quot; 不是普通文件，而是设备、管道、套接字或文件夹</translation>
    </message>
    <message>
        <source> Nothing was taken; remove it, or give another --serial-file.</source>
        <translation> 未取用任何号码；请删除它，或给出另一个 --serial-file。</translation>
    </message>
    <message>
        <source>its lock file &quot;%1&quot; is damaged (it does not read as a lock)</source>
        <translation>它的锁文件 &quot;%1&quot; 已损坏 (无法读作锁)</translation>
    </message>
    <message>
        <source> Nothing was taken; once no other run uses the serial-number file, remove the lock file.</source>
        <translation> 未取用任何号码；在没有其他运行使用该序列号文件后，请删除锁文件。</translation>
    </message>
    <message>
        <source>no lock file &quot;%1&quot; may be made beside it</source>
        <translation>无法在它旁边创建锁文件 &quot;%1&quot;</translation>
    </message>
    <message>
        <source>the lock file &quot;%1&quot; cannot be made</source>
        <translation>无法创建锁文件 &quot;%1&quot;</translation>
    </message>
    <message>
        <source>it has %1 names (hard links)</source>
        <translation>它有 %1 个名称 (硬链接)</translation>
    </message>
    <message>
        <source>The serial-number file &quot;%1&quot; cannot be used: %2, and runs through two names would hand out one number twice. Keep one name; a symbolic link may give it another.</source>
        <translation>序列号文件 &quot;%1&quot; 无法使用：%2，通过两个名称的运行会把同一个号码发出两次。请只保留一个名称；可用符号链接为它另取名称。</translation>
    </message>
    <message>
        <source>The serial-number file &quot;%1&quot; cannot be read: %2. Make it with the first serial number on its first line.</source>
        <translation>序列号文件 &quot;%1&quot; 无法读取：%2。请创建它，并在第一行写入第一个序列号。</translation>
    </message>
    <message>
        <source>The serial-number file &quot;%1&quot; cannot be read: %2.</source>
        <translation>序列号文件 &quot;%1&quot; 无法读取：%2。</translation>
    </message>
    <message>
        <source>it is larger than %1 bytes</source>
        <translation>它大于 %1 字节</translation>
    </message>
    <message>
        <source>The serial-number file &quot;%1&quot; cannot be used: %2.</source>
        <translation>序列号文件 &quot;%1&quot; 无法使用：%2。</translation>
    </message>
    <message>
        <source>The serial-number file &quot;%1&quot; cannot be used: %2</source>
        <translation>序列号文件 &quot;%1&quot; 无法使用：%2</translation>
    </message>
    <message>
        <source>The serial-number file &quot;%1&quot; cannot be written: %2.</source>
        <translation>序列号文件 &quot;%1&quot; 无法写入：%2。</translation>
    </message>
    <message>
        <source>The next serial number in &quot;%1&quot;, %2, is larger than %3, the largest the serial number&apos;s bytes hold.</source>
        <translation>&quot;%1&quot; 中的下一个序列号 %2 大于 %3，即序列号的字节所能容纳的最大值。</translation>
    </message>
    <message>
        <source>The serial-number file &quot;%1&quot; has no number left after %2.</source>
        <translation>序列号文件 &quot;%1&quot; 在 %2 之后已没有号码。</translation>
    </message>
    <message>
        <source>it was never handed out (the next number there is %1)</source>
        <translation>它从未发出 (那里的下一个号码是 %1)</translation>
    </message>
    <message>
        <source>it is given back already</source>
        <translation>它已经归还过了</translation>
    </message>
    <message>
        <source>number %1 was not given back to %2: %3</source>
        <translation>号码 %1 未归还到 %2: %3</translation>
    </message>
    <message>
        <source>line %1 is not a decimal number (digits 0-9 only).</source>
        <translation>第 %1 行不是十进制数 (只能是 0-9)。</translation>
    </message>
    <message>
        <source>the number on line %1 has more than %2 digits.</source>
        <translation>第 %1 行的号码超过 %2 位。</translation>
    </message>
    <message>
        <source>the number %1 on line %2 is given back but was never handed out: it is not below the next number, %3.</source>
        <translation>第 %2 行的号码 %1 被归还，但从未发出：它不小于下一个号码 %3。</translation>
    </message>
    <message>
        <source>it holds no number; its first line must be the next serial number.</source>
        <translation>它没有任何号码；它的第一行必须是下一个序列号。</translation>
    </message>
    <message>
        <source>the number %1 is given back twice.</source>
        <translation>号码 %1 被归还了两次。</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 字节</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 字节</translation>
    </message>
    <message>
        <source>A serial number takes 1 to 4 bytes, not %1.</source>
        <translation>序列号占 1 到 4 字节，而不是 %1。</translation>
    </message>
    <message>
        <source>The serial number at %1 (%2) lies outside the %3, whose addresses are 0000 to %4.</source>
        <translation>位于 %1 的序列号 (%2) 超出 %3 的范围，其地址为 0000 到 %4。</translation>
    </message>
    <message>
        <source>The serial number %1 does not fit in %2: at most %3 does.</source>
        <translation>序列号 %1 无法放入 %2：最多只能是 %3。</translation>
    </message>
    <message>
        <source>%1: expected %2, read %3</source>
        <translation>%1：应为 %2，读到 %3</translation>
    </message>
    <message>
        <source>it cannot be used: %1</source>
        <translation>它无法使用：%1</translation>
    </message>
    <message>
        <source>the lock on the serial-number file &quot;%1&quot; (lock file &quot;%2&quot;)</source>
        <translation>序列号文件 &quot;%1&quot; 的锁 (锁文件 &quot;%2&quot;)</translation>
    </message>
    <message>
        <source>line %1 does not read as a number, a station, a process and a time</source>
        <translation>第 %1 行读不出号码、工位、进程和时间</translation>
    </message>
    <message>
        <source>it cannot be removed</source>
        <translation>它无法删除</translation>
    </message>
    <message>
        <source>its journal cannot be removed</source>
        <translation>它的日志无法删除</translation>
    </message>
    <message>
        <source>The journal &quot;%1&quot; of the serial-number file &quot;%2&quot; cannot be used: %3.</source>
        <translation>序列号文件 &quot;%2&quot; 的日志 &quot;%1&quot; 无法使用：%3。</translation>
    </message>
    <message>
        <source>number %1 is the chip&apos;s, but stays listed as reserved in %2: %3</source>
        <translation>号码 %1 属于该芯片，但在 %2 中仍列为预留：%3</translation>
    </message>
    <message>
        <source>%1 holds data at %2, where the serial number would go (its byte at %3 is %4).</source>
        <translation>%1 在 %2 有数据，那是序列号要写入的位置 (它在 %3 的字节是 %4)。</translation>
    </message>
    <message>
        <source>The serial-number file &quot;%1&quot; stayed locked by another run for %2 s (lock file &quot;%3&quot;).</source>
        <translation>序列号文件 &quot;%1&quot; 被另一次运行锁定了 %2 秒 (锁定文件 &quot;%3&quot;)。</translation>
    </message>
    <message>
        <source>The counts in %1 cannot be read: %2. They start again at zero.</source>
        <translation>无法读取 %1 中的计数：%2。计数从零开始。</translation>
    </message>
    <message>
        <source>%1 holds no counts this program reads. They start again at zero.</source>
        <translation>%1 不是本程序可读的计数。计数从零开始。</translation>
    </message>
    <message>
        <source>The counts cannot be kept in %1: %2.</source>
        <translation>无法将计数存入 %1：%2。</translation>
    </message>
</context>
<context>
    <name>report</name>
    <message>
        <source>counting the log&apos;s rows</source>
        <translation>统计记录的数据行</translation>
    </message>
    <message>
        <source>The log &quot;%1&quot; cannot be read: %2.</source>
        <translation>无法读取记录文件“%1”：%2。</translation>
    </message>
    <message>
        <source>it does not begin with a log&apos;s header</source>
        <translation>它的开头不是记录文件的标题行</translation>
    </message>
    <message>
        <source>Report...</source>
        <translation>报告...</translation>
    </message>
    <message>
        <source>This job keeps no log, so there is nothing to report: choose a log for it first.</source>
        <translation>此作业没有记录文件，无可报告：请先为它选择记录文件。</translation>
    </message>
    <message>
        <source>The batch record was written to &quot;%1&quot;; open it in a web browser.</source>
        <translation>批次记录已写入“%1”；请用网页浏览器打开。</translation>
    </message>
    <message>
        <source>Yield</source>
        <translation>良率</translation>
    </message>
    <message>
        <source>Chips</source>
        <translation>芯片</translation>
    </message>
    <message>
        <source>Failures by cause</source>
        <translation>失败原因</translation>
    </message>
    <message>
        <source>Yield per station</source>
        <translation>各工作站良率</translation>
    </message>
    <message>
        <source>Yield per port</source>
        <translation>各端口良率</translation>
    </message>
    <message>
        <source>Yield per hour (UTC)</source>
        <translation>每小时良率（UTC）</translation>
    </message>
    <message>
        <source>Cycle time (s)</source>
        <translation>周期时间（秒）</translation>
    </message>
    <message>
        <source>Cycle times</source>
        <translation>周期时间</translation>
    </message>
    <message>
        <source>given back: its chip did not pass</source>
        <translation>已归还：其芯片未通过</translation>
    </message>
    <message>
        <source>reserved by a station, never marked used</source>
        <translation>被工作站保留，从未标记为已用</translation>
    </message>
    <message>
        <source>not in the log</source>
        <translation>不在记录中</translation>
    </message>
    <message>
        <source>1 line could not be read: %1</source>
        <translation>有 1 行无法读取：%1</translation>
    </message>
    <message>
        <source>%1 lines could not be read: %2</source>
        <translation>有 %1 行无法读取：%2</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>通过</translation>
    </message>
    <message>
        <source>Not blank</source>
        <translation>非空白</translation>
    </message>
    <message>
        <source>Verify failed</source>
        <translation>校验失败</translation>
    </message>
    <message>
        <source>Short read-back</source>
        <translation>读回不足</translation>
    </message>
    <message>
        <source>Programming failed</source>
        <translation>烧录失败</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>无响应</translation>
    </message>
    <message>
        <source>Line lost</source>
        <translation>连接中断</translation>
    </message>
    <message>
        <source>Port cannot open</source>
        <translation>端口无法打开</translation>
    </message>
    <message>
        <source>Stopped by a signal</source>
        <translation>被信号停止</translation>
    </message>
    <message>
        <source>File problem</source>
        <translation>文件问题</translation>
    </message>
    <message>
        <source>Other error</source>
        <translation>其他错误</translation>
    </message>
    <message>
        <source>Batch record</source>
        <translation>批次记录</translation>
    </message>
    <message>
        <source>From %1; written %2.</source>
        <translation>来源：%1；生成于 %2。</translation>
    </message>
    <message>
        <source>More than one firmware in this batch: %1 different SHA-256 digests (see Firmware below).</source>
        <translation>此批次有不止一种固件：%1 个不同的 SHA-256 摘要（见下方“固件”）。</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>Jobs</source>
        <translation>作业</translation>
    </message>
    <message>
        <source>Time span</source>
        <translation>时间范围</translation>
    </message>
    <message>
        <source>Stations</source>
        <translation>工作站</translation>
    </message>
    <message>
        <source>Lines counted</source>
        <translation>计入的行数</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>固件</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>SHA-256</source>
        <translation>SHA-256</translation>
    </message>
    <message>
        <source>not recorded</source>
        <translation>未记录</translation>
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
        <translation>端口</translation>
    </message>
    <message>
        <source>Serial numbers</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>No chip that passed has a serial number.</source>
        <translation>通过的芯片都没有序列号。</translation>
    </message>
    <message>
        <source>… and %1 more (all of them in --json)</source>
        <translation>……另有 %1 项（全部见 --json）</translation>
    </message>
    <message>
        <source>Used:</source>
        <translation>已用：</translation>
    </message>
    <message>
        <source>Gap</source>
        <translation>缺号</translation>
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
        <translation>数据库日志把无法发送的行保存在用户的配置文件夹中, 但没有这个文件夹: 请设置 %1。</translation>
    </message>
</context>
<context>
    <name>session</name>
    <message>
        <source>%1 on %2: check the port setting, the RS232 cable and the power.</source>
        <translation>%2 上的 %1：请检查端口设置、RS232 连接线和电源。</translation>
    </message>
    <message>
        <source>%1: the programming run had sent all %2 packets; nothing after it was done.</source>
        <translation>%1：烧录已发送全部 %2 个数据包；之后的操作均未执行。</translation>
    </message>
    <message>
        <source>%1: the programming run stopped after %2 of %3 packets; the chip is only partly programmed.</source>
        <translation>%1：烧录在 %3 个数据包中的第 %2 个之后停止；芯片只烧录了一部分。</translation>
    </message>
    <message>
        <source>%1: the command stopped before its %2 step.</source>
        <translation>%1：命令在其 %2 步骤之前停止。</translation>
    </message>
    <message>
        <source>Programmer present on %1</source>
        <translation>在 %1 上找到编程器</translation>
    </message>
    <message>
        <source>With several ports, read needs {port} in the file name (read chip-{port}.bin), so that each port saves its own file.</source>
        <translation>多个端口时，read 的文件名需含 {port} (read chip-{port}.bin)，使每个端口保存各自的文件。</translation>
    </message>
    <message>
        <source>--port %1 and --port %2 would both save to &quot;%3&quot; ({port} is the last part of a port&apos;s name, made fit for a file name).</source>
        <translation>--port %1 和 --port %2 会保存到同一个 &quot;%3&quot; ({port} 是端口名称的最后一段，并已改为适合文件名的形式)。</translation>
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
        <translation>找到编程器</translation>
    </message>
    <message>
        <source>%1: the command stopped while waiting for %2; no chip was touched.</source>
        <translation>%1：命令在等待%2时停止；未触及任何芯片。</translation>
    </message>
    <message>
        <source>%1 and %2 lead to one device, %3: give each device once.</source>
        <translation>%1 与 %2 指向同一个设备 %3：每个设备请只给一次。</translation>
    </message>
    <message>
        <source>The [Ports] entry &quot;%1&quot; in &quot;%2&quot; names no port COM1..COM18; it is ignored.</source>
        <translation>&quot;%2&quot; 中的 [Ports] 条目 &quot;%1&quot; 不是 COM1..COM18 中的端口；已忽略。</translation>
    </message>
    <message>
        <source>At most %1 ports at once: --port was given %2 times.</source>
        <translation>一次最多 %1 个端口：--port 给出了 %2 次。</translation>
    </message>
    <message>
        <source>Unknown port &quot;%1&quot;: use COM1..COM18, a device path or sim.</source>
        <translation>未知的端口 &quot;%1&quot;：请使用 COM1..COM18、设备路径或 sim。</translation>
    </message>
    <message>
        <source>No port is selected: give --port COM1..COM18, a device path or sim.</source>
        <translation>未选择端口：请用 --port 指定 COM1..COM18、设备路径或 sim。</translation>
    </message>
    <message>
        <source>%1: the [Ports] entry %2 in &quot;%3&quot; does not read as one device name (%4); nothing was opened. Give it one device path, or pick one in the port map window.</source>
        <translation>%1: &quot;%3&quot; 中的 [Ports] 条目 %2 无法读作单个设备名称 (%4)；未打开任何设备。请为它指定一个设备路径，或在端口映射窗口中选择一个。</translation>
    </message>
    <message>
        <source>The simulated programmer keeps its chip in the user&apos;s cache folder, and there is none: set %1.</source>
        <translation>模拟烧录器把芯片保存在用户的缓存文件夹中, 但没有这个文件夹: 请设置 %1。</translation>
    </message>
</context>
<context>
    <name>settings</name>
    <message>
        <source>The settings file &quot;%1&quot; %2: it is neither read nor replaced.</source>
        <translation>设置文件 &quot;%1&quot; %2：既不读取也不替换。</translation>
    </message>
    <message>
        <source>is not a regular file</source>
        <translation>不是普通文件</translation>
    </message>
    <message>
        <source>is larger than %1 bytes</source>
        <translation>大于 %1 字节</translation>
    </message>
    <message>
        <source>cannot be opened (%1)</source>
        <translation>无法打开 (%1)</translation>
    </message>
    <message>
        <source>Failed to set data for &apos;%1&apos;</source>
        <translation>无法为 &apos;%1&apos; 设置数据</translation>
    </message>
</context>
</TS>
