#pragma once

#include <QByteArray>

// A production log of known content, and what its record says. Two stations (bench-1, bench-2)
// on three ports each, causes of every kind told by the line's key or, where the key is empty,
// by its status and result; a second firmware (fw2.hex, digest b...b); serial numbers with gaps
// (1002 and 1004 given back by chips that failed, 1007 not in the log); three lines that are no
// log lines (8: not CSV of the log, 10: a time that does not read, 14: a stray quote).
namespace reportfixture {

inline const QByteArray kDigestA = QByteArray(64, 'a');
inline const QByteArray kDigestB = QByteArray(64, 'b');

inline QByteArray productionLog()
{
    const QByteArray a = kDigestA;
    const QByteArray b = kDigestB;
    const QByteArray steps = "identify erase blank-check program verify lock";
    return "time_utc,host,port,device,chip,command,image_file,file_checksum,programmed_checksum,"
           "programmed_sha256,steps,result,exit_status,duration_ms,bytes_read_back,serial_number,"
           "job,file_crc32,file_sha256,result_key\r\n"
           // 2
           "2026-12-13T08:05:00.000Z,bench-1,COM3,/dev/ttyUSB0,AT89C2051,job,fw.hex,FC00,FBF2,x,"
        + steps + ",Auto Programming Success,0,24700,2048,1000,tray.at89job,5be3d2a1," + a
        + ",success\r\n"
          // 3
          "2026-12-13T08:06:00.000Z,bench-1,COM4,/dev/ttyUSB1,AT89C2051,job,fw.hex,FC00,FBF3,x,"
        + steps + ",Auto Programming Success,0,24800,2048,1001,tray.at89job,5be3d2a1," + a
        + ",success\r\n"
          // 4
          "2026-12-13T08:07:00.000Z,bench-1,COM3,/dev/ttyUSB0,AT89C2051,job,fw.hex,FC00,FBF4,x,"
        + steps + ",Verify Failed,1,20000,2048,1002,tray.at89job,5be3d2a1," + a
        + ",verify-failed\r\n"
          // 5
          "2026-12-13T08:30:00.000Z,bench-2,COM3,/dev/ttyS2,AT89C2051,job,fw.hex,FC00,FBF5,x,"
        + steps + ",Auto Programming Success,0,24900,2048,1003,tray.at89job,5be3d2a1," + a
        + ",success\r\n"
          // 6: no key: told from the result
          "2026-12-13T08:31:00.000Z,bench-2,COM3,/dev/ttyS2,AT89C2051,job,fw.hex,FC00,FBF6,x,"
          "identify erase blank-check program,COM Port Lost,3,7800,,1004,tray.at89job,5be3d2a1,"
        + a
        + ",\r\n"
          // 7
          "2026-12-13T09:10:00.000Z,bench-2,sim:2,sim:2,AT89C2051,job,fw.hex,FC00,,,identify "
          "erase,Interrupted,130,5000,,,tray.at89job,5be3d2a1,"
        + a
        + ",interrupted\r\n"
          // 8
          "this is not a log line\r\n"
          // 9: the second firmware
          "2026-12-13T09:15:00.000Z,bench-1,COM3,/dev/ttyUSB0,AT89C2051,job,fw2.hex,FD00,FCF1,x,"
        + steps + ",Auto Programming Success,0,25100,2048,1005,tray.at89job,0badc0de," + b
        + ",success\r\n"
          // 10
          "yesterday,bench-1,COM3,/dev/ttyUSB0,AT89C2051,job,fw.hex,FC00,FBF2,x,"
        + steps + ",Auto Programming Success,0,24700,2048,1010,tray.at89job,5be3d2a1," + a
        + ",success\r\n"
          // 11: the same job, run from another folder
          "2026-12-13T09:20:00.000Z,bench-1,COM4,/dev/ttyUSB1,AT89C2051,job,fw.hex,FC00,FBF7,x,"
        + steps + ",Auto Programming Success,0,24600,2048,1006,jobs/tray.at89job,5be3d2a1," + a
        + ",success\r\n"
          // 12: no key
          "2026-12-13T09:40:00.000Z,bench-2,COM4,/dev/ttyS3,AT89C2051,job,fw.hex,FC00,,,"
          "identify erase blank-check,Check Blank failed,1,9000,,,tray.at89job,5be3d2a1,"
        + a
        + ",\r\n"
          // 13: another job, another chip
          "2026-12-13T10:05:00.000Z,bench-1,COM3,/dev/ttyUSB0,AT89C4051,job,fw.hex,FC00,FBF8,x,"
        + steps + ",Auto Programming Success,0,24500,4096,1008,other.at89job,5be3d2a1," + a
        + ",success\r\n"
          // 14
          "2026-12-13T10:06:00.000Z,bench-1,CO\"M3,/dev/ttyUSB0,AT89C2051,job,fw.hex,FC00,FBF8,x,"
        + steps + ",Auto Programming Success,0,24500,4096,1009,tray.at89job,5be3d2a1," + a
        + ",success\r\n"
          // 15: a port a spreadsheet would have run, kept with its ' in the log
          "2026-12-13T10:10:00.000Z,bench-1,\"'@sim\",sim,AT89C2051,job,fw.hex,FC00,FBF9,x,"
        + steps + ",Auto Programming Success,0,25000,2048,,tray.at89job,5be3d2a1," + a
        + ",success\r\n";
}

// A log begun by an early version: 16 columns, no job, no digests, no key.
inline QByteArray earlyLog()
{
    return "time_utc,host,port,device,chip,command,image_file,file_checksum,programmed_checksum,"
           "programmed_sha256,steps,result,exit_status,duration_ms,bytes_read_back,"
           "serial_number\r\n"
           "2026-12-13T07:59:00.000Z,bench-3,COM1,/dev/ttyS0,AT89C2051,auto,fw.hex,FC00,FBF0,x,"
           "identify erase blank-check program verify lock,Auto Programming Success,0,24600,2048,"
           "999\r\n"
           "2026-12-13T07:58:00.000Z,bench-3,COM1,/dev/ttyS0,AT89C2051,auto,fw.hex,FC00,,,"
           "identify erase,The programmer's port COM1 (/dev/ttyS0) stopped working: "
           "Input/output error. Check the cable; the next command opens the port again.,3,3000,,"
           "\r\n";
}

} // namespace reportfixture
