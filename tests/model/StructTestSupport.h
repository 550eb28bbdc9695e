/*
 * Builds the input for the parser tests and runs the parser over it. A test first sets the process
 * paths, then puts its lines together as file bytes or takes the ready-made description, and hands
 * the bytes to ParseBytes, which splits them into lines and parses them. The paths and the list of
 * reported problems are shared by the whole process, so the paths must be set before a parse that
 * depends on them, and the list is emptied around each parse.
 */
#pragma once
#include <QByteArray>
#include <QList>
#include <initializer_list>

#include "ConfigReaders.h"
#include "TDiagnostics.h"
#include "TProcessPaths.h"
#include "TStructParser.h"

namespace discbook::test {

// The paths of a book in a folder RUN on the disc, without touching any disk.
inline void UseRunFolderPaths()
{
    // Each folder ends in a backslash. The disc root names the same place as the base folder but
    // with a small drive letter, so the two are not equal byte for byte.
    TProcessPaths paths;
    paths.programDirectory = QByteArrayLiteral("D:\\RUN\\");
    paths.baseDirectory = QByteArrayLiteral("D:\\");
    paths.discRoot = QByteArrayLiteral("d:\\");
    SetProcessPaths(paths);
}

// File bytes from lines joined by a line end (CR LF unless told otherwise).
inline QByteArray FileOf(std::initializer_list<const char*> lines, const char* lineEnd = "\r\n")
{
    QByteArray bytes;
    // The last line gets its line end too: {"a", "b"} becomes "a\r\nb\r\n", and an empty list
    // gives no bytes. Each line is read as a C string, so a NUL inside it would cut it short.
    for (const char* line : lines)
        bytes += QByteArray(line) + lineEnd;
    return bytes;
}

// Both passes over file bytes; the problems reported on the way go to problems.
inline RInterface ParseBytes(const QByteArray& bytes, QList<RDiagnostic>* problems = nullptr,
                             RStructTrace* trace = nullptr)
{
    // Drops what earlier code reported, so that problems holds this parse alone.
    TDiagnostics::take();
    const TStructParser parser(TStructParser::splitLines(bytes));
    RInterface ui = parser.parseAll(trace);
    // Taken even when the caller passes no list; otherwise these problems would turn up in the
    // next count.
    const QList<RDiagnostic> reported = TDiagnostics::take();
    if (problems)
        *problems = reported;
    return ui;
}

// A description as books ship them: CR-only line ends, blank lines, caption keys spread
// over the lines of their element, lists over several lines, Cyrillic hints and captions.
inline QByteArray RealDescription()
{
    // Keys are parted by spaces in some elements and by semicolons in others, and "go=tree=1" has
    // a second equals sign inside its value. The Cyrillic text is written as one escaped byte per
    // letter, so it does not depend on the encoding of this source. A hex escape runs on over any
    // hex digit that follows it, so a plain letter from a to f or a digit must not come directly
    // after one.
    return FileOf(
        {
            "Codec=mpegaudio",
            "Rolic=no",
            "Helpwin",
            "  vw=800",
            "  vh=600",
            "  fn=help\\help.htm",
            "Background=no",
            "Icon=book.ico",
            "BgSoundDef=[music\\1.mid",
            "music\\2.mid",
            "music\\3.mid]",
            "VertexMain=[0,10;10,0;790,0;800,10;800,590;790,600;10,600;0,590]",
            "",
            "Minimize",
            "  vx=740 vy=6",
            "  fn1=pics\\min_u.bmp",
            "  fn2=pics\\min_m.bmp",
            "  fn3=pics\\min_d.bmp",
            "  hint=\xD1\xE2\xE5\xF0\xED\xF3\xF2\xFC",
            "  wav=no",
            "Close",
            "  vx=770 vy=6",
            "  fn1=pics\\cls_u.bmp",
            "  fn2=pics\\cls_m.bmp",
            "  fn3=pics\\cls_d.bmp",
            "  hint=\xC2\xFB\xF5\xEE\xE4",
            "  wav=sounds\\bye.wav",
            "",
            "_Screen=pics\\fon1.bmp",
            "Button1 TextCaption=\xCE\xE3\xEB\xE0\xE2\xEB\xE5\xED\xE8\xE5",
            "  vx=300",
            "  TextTx=10 TextTy=5",
            "  TextBx=190 TextBy=30",
            "  vy=400",
            "  TextFontName=Arial",
            "  TextFontSize=12",
            "  fn1=pics\\btn_u.bmp",
            "  TextFontStyleUp=bold",
            "  TextFontStyleMv=bold,underline",
            "  TextFontStyleDn=bold",
            "  fn2=pics\\btn_m.bmp",
            "  TextFontColorUp=0,0,0",
            "  TextFontColorMv=255,255,255",
            "  TextFontColorDn=128,0,0",
            "  fn3=pics\\btn_d.bmp",
            "  go=2",
            "  hint=\xCE\xE3\xEB\xE0\xE2\xEB\xE5\xED\xE8\xE5 \xEA\xED\xE8\xE3\xE8",
            "  wav=sounds\\click.wav",
            "",
            "_Screen2",
            "Button2 vx=10 vy=50",
            "  fn1=pics\\back_u.bmp",
            "  fn2=pics\\back_m.bmp",
            "  fn3=pics\\back_d.bmp",
            "  go=1",
            "  hint=Back",
            "  wav=no",
            "SwitchGrp2 vx=10 vy=90 fn1=pics\\g1u.bmp",
            "  fn2=pics\\g1m.bmp",
            "  fn3=pics\\g1md.bmp",
            "  fn4=pics\\g1d.bmp",
            "  state=on",
            "  store=on",
            "  group=1",
            "  go=tree=1",
            "  hint=Contents",
            "  wav=no",
            "_Html2 vx=250;vy=90;vw=780;vh=560;fn=pages\\index.htm;number=1",
            "_Tree2 vw=215 vh=470",
            "  colorselect=0,0,128",
            "  colorselecttext=255,255,255",
            "  fn=tree.txt",
            "_Splitter2 color=90,90,90",
            "_Popup2 xfon=-1 yfon=-1",
            "  fnfon=pics\\popfon.bmp",
            "  xbtn=-1 ybtn=5",
            "  fnbtnup=[pics\\pi_u.bmp",
            "           pics\\pi_u.bmp]",
            "  fnbtnmove=[pics\\pi_m.bmp]",
            "  fnbtndown=[pics\\pi_d.bmp]",
            "  fontup=Arial;sizeup=9;styleup=bold;colorup=0,0,0",
            "  fontmv=Arial;sizemv=9;stylemv=bold;colormv=255,0,0",
            "  caption=[\xCA\xEE\xEF\xE8\xF0\xEE\xE2\xE0\xF2\xFC",
            "           \xCF\xE5\xF7\xE0\xF2\xFC]",
            "  go=[copy;print]",
            "  parent=none",
            "  type=ContextHtml",
            "  vertex=[]",
        },
        "\r");
}

}  // namespace discbook::test
