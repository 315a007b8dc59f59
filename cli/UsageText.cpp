/*
 * Holds the manual as one POSIX-spelled text and cuts a single command's part out of it on demand,
 * so that both come from the same words. PosixUsageText is the source, UsageText passes it on,
 * respelled for cmd on Windows, and CommandManualText calls UsageText and scans the lines of its
 * COMMANDS section. No state is kept between calls. The scan goes by headings and indentation
 * alone, so the layout of the manual is part of the program's logic and not just its looks.
 */
#include "UsageText.h"

#include <string_view>

namespace {

// The newline is part of the key, so that the search finds a line ending in this word and not the
// word inside a sentence. The first hit counts, so no line above the section may end in it.
constexpr std::string_view kCommandsHeading = "COMMANDS\n";

// Declared ahead because UsageText calls it while the long text stands at the end. The unnamed
// namespace reopened there is the same one within this source file, so declaration and definition
// meet.
std::string PosixUsageText();

// A line of the manual that opens a command's entry: four spaces, a name.
bool OpensEntry(std::string_view line)
{
    // The size test comes first because line[4] is read last. "    check FILE..." has a 'c' at
    // index 4 and opens an entry; a body line indented by eight spaces, or the continuation of a
    // synopsis, has a space there and does not.
    return line.size() > 4 && line.substr(0, 4) == "    " && line[4] != ' ';
}

// cmd's spelling of what the manual writes as a POSIX shell would: the
// null device is NUL, and a command goes on on the next line after ^.
[[maybe_unused]] std::string InCmdSpelling(std::string text)
{
    // Replaces in place from left to right. The search goes on behind the inserted text, so a
    // replacement that held `from` itself would not be replaced again. `from` must not be empty:
    // it would match at every position and the loop would not end.
    const auto replaceAll = [&text](std::string_view from, std::string_view to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    };
    replaceAll("/dev/null", "NUL");
    replaceAll(" \\\n", " ^\n");
    return text;
}

}  // namespace

// Collects the entries whose first word is `command`, in the manual's order: "assign" has five,
// which come out as one text with a blank line between them, and "check" has one. A name without
// an entry gives an empty string, which Help turns into the usage error for an unknown command.
std::string CommandManualText(const std::string& command)
{
    // A named copy, because the views taken in the loop point into its characters and it must
    // outlive them.
    const std::string manual = UsageText();
    size_t at = manual.find(kCommandsHeading);
    if (at == std::string::npos)
        return "";
    // Steps over the heading, which begins in column 0 and would otherwise end the loop at once.
    at += kCommandsHeading.size();

    std::string text;
    bool inEntry = false;
    while (at < manual.size()) {
        const size_t end = manual.find('\n', at);
        // The line keeps its newline, which the blank-line test and the copying rely on. For a
        // last line without one, `end` is npos and the count wraps to a huge number, which substr
        // cuts to what is left. That needs `at` to be above 0, as it is behind the heading.
        const std::string_view line = std::string_view(manual).substr(at, end - at + 1);
        // npos + 1 would wrap to 0 and send the scan back to the top of the manual; taking the
        // size ends the loop instead.
        at = end == std::string::npos ? manual.size() : end + 1;
        // Text in column 0 is a heading, here OPTIONS. The scan must stop there, since the "-h,
        // --help" line below it is indented like an entry and would be taken for one.
        if (!line.empty() && line[0] != ' ' && line[0] != '\n')
            break;  // the next section
        if (OpensEntry(line)) {
            // The name runs from index 4 to the first space, or to the newline where an entry is a
            // name alone. In "    check FILE..." the search finds index 9, so 9 - 4 = 5 characters
            // are taken: "check".
            const std::string_view name = line.substr(4, line.find_first_of(" \n", 4) - 4);
            // Set anew at each opening line, so that the entry of another command switches the
            // copying off. The whole name must match: "as" does not find "assign".
            inEntry = name == command;
            // Separates a further entry of the same command from the one before; the first gets no
            // blank line above it.
            if (inEntry && !text.empty())
                text += "\n";
        } else if (line == "\n") {
            // Blank lines are dropped, or the result would end in the one that parts the entry
            // from the next. A blank line inside an entry would be lost as well, so entries are
            // written without any.
            continue;
        }
        // The opening line comes through here too, so the synopsis and its continuation lines are
        // shown above the body.
        if (inEntry)
            text += line;
    }
    return text;
}

std::string UsageText()
{
#ifdef _WIN32
    // The one call of InCmdSpelling. On other platforms it is not compiled, which is why that
    // function is marked maybe_unused.
    return InCmdSpelling(PosixUsageText());
#else
    return PosixUsageText();
#endif
}

namespace {

// The manual as a POSIX shell spells it.
std::string PosixUsageText()
{
    // A raw string keeps backslashes as written, even at a line's end, so the example's
    // continuations need no escaping. The delimiter `manual` is needed because the text itself
    // holds a parenthesis followed by a quote, as after "inside a section", which would end a
    // plain raw string. CommandManualText relies on the layout: headings start in column 0, an
    // entry opens with exactly four spaces and the command's name, and whatever belongs to it is
    // indented deeper.
    return R"manual(NAME
    sorbelt-cli - assign texture coordinates to construction files (.kon)

SYNOPSIS
    sorbelt-cli assign FILE... --x1 X --y1 Y --texx1 TEX --texy1 TEX
                               --x2 X --y2 Y --texx2 TEX --texy2 TEX
    sorbelt-cli assign FILE... --fit
    sorbelt-cli assign FILE... (reference options | --fit) --dry-run
    sorbelt-cli assign FILE... (reference options | --fit) --backup[=CONTROL]
                               [--suffix=SUFFIX]
    sorbelt-cli assign [FILE...] --files-from LIST [-0] (reference options
                               | --fit) [--jobs N] [--json]
    sorbelt-cli check FILE... [--files-from LIST [-0]]
    sorbelt-cli info FILE... [--files-from LIST [-0]] [--json]
    sorbelt-cli preview FILE [reference options | --fit] -o OUT.svg
    sorbelt-cli diff [--ignore-texture] [--json] OLD NEW
    sorbelt-cli help [COMMAND]
    sorbelt-cli --help | --version

DESCRIPTION
    Each FILE is handled on its own, in the order given. The diagnostics
    of the loader and the saver are printed on standard output, each
    followed by the prompt "Return->" and one line read from standard
    input; give "< /dev/null" to answer them all at once. Messages of
    sorbelt-cli itself go to standard error as "sorbelt-cli: FILE:
    reason"; for a file that did not load or was not saved the reason
    names the cause in plain words, as in "not loaded: cut short (the file
    ends inside a section)" or "not saved: no permission to write it".
    Options may stand before or after the files; "--" ends the options.
    A name that holds a control character or a byte that is not UTF-8 is
    shown quoted, as "ls --quoting-style=shell-escape" shows it:
    'a'$'\033''b.kon'.

    assign loads and maps several files at once (--jobs), and saves,
    reports and prompts for them one after the other in the order given,
    each file's diagnostics before the next file's. A run of more than one
    file ends with a summary line on standard error, as in "sorbelt-cli:
    3 files: 1 mapped, 1 unchanged, 1 failed" (unchanged: saved, with no
    point's texture coordinates changed). A file named again, under the
    same name or another, is done once; the summary counts it once and
    the names given again apart: "1 file: 1 mapped, 0 unchanged, 0
    failed (1 name given again)". While a batch runs and standard error
    is a terminal, a line there shows the files done, from half a second
    on and at most ten times a second, and once 2 seconds and 10 files
    have passed the rate and the time left; it is left out when standard
    error is not a terminal.

COMMANDS
    assign FILE... --x1 X --y1 Y --texx1 TEX --texy1 TEX
                   --x2 X --y2 Y --texx2 TEX --texy2 TEX
        Load FILE, give every point texture coordinates by one affine map
        per axis that takes (--x1, --y1) to (--texx1, --texy1) and (--x2,
        --y2) to (--texx2, --texy2), and write FILE back in place; every
        other value is carried through unchanged. X and Y are signed
        32-bit integers. The TEX texts are read as decimal numbers with a
        point, as far as they are one: "0,5" reads 0 and "1.5mm" reads
        1.5, and a text that does not begin with a number reads 0. Such a
        text is used as read, and a warning on standard error names the
        option, the text and the value. The file is read even when x1 = x2
        or y1 = y2, or when the map of an axis has a slope or offset beyond
        what a float holds (3.4e38), but it is then not written (exit
        status 2).

    assign FILE... --fit
        As above, with the reference points taken from the bounding box of
        the points: the smallest x gets TexX 0 and the largest TexX 1, the
        smallest y TexY 0 and the largest TexY 1. A file without points,
        or whose points all share one x or one y, is not written (exit
        status 2). --fit and the eight reference options exclude each
        other.

    assign FILE... (--x1 X ... --texy2 TEX | --fit) --backup[=CONTROL]
                   [--suffix=SUFFIX]
        As above, keeping the old content of FILE under a backup name, as
        cp and mv do: CONTROL "none" or "off" makes no backup, "numbered" or
        "t" makes FILE.~N~ (one above the highest N there), "existing" or
        "nil" (the default) numbered ones where FILE has numbered backups
        already and simple ones otherwise, "simple" or "never" FILE and the
        SUFFIX (default "~", or the SIMPLE_BACKUP_SUFFIX environment
        variable). Without CONTROL the VERSION_CONTROL environment variable
        chooses; --suffix alone implies --backup. A backup of that name is
        replaced. The backup is part of the save: where the save renames a
        new file over FILE, the old file keeps the backup as a second name;
        where it rewrites FILE in place, the old bytes go to the backup
        first. A backup that cannot be made stops the save (exit status 3)
        with FILE untouched. Files that are one another's backups in one
        command ("assign b.kon b.kon~ --backup") are refused before
        anything is written (exit status 2), both named.

    assign [FILE...] --files-from LIST [-0] (--x1 X ... --texy2 TEX | --fit)
                   [--jobs N] [--json]
        As above, for the files named on the command line and then those
        that LIST names ("-": standard input), one a line, or each ended by
        a NUL byte with -0 (--null), as "find -print0" writes them; empty
        names are skipped. A list of lines that holds a NUL byte is such a
        list given without -0: it is refused (exit status 2), nothing done.
        -j N or --jobs N loads and maps N files at once
        (default: one for each core where the files are 512 KiB or more
        on average, else one). With --json, one JSON object a file on
        standard output, one a line: "path", "status" ("mapped",
        "unchanged" or "failed"), "points" (the points of a file that
        loaded, else null) and "cause" (why it failed, else null); the
        diagnostics and their prompts then go to standard error.
        --files-from and -0 work the same for check and info.

    assign FILE... (--x1 X ... --texy2 TEX | --fit) --dry-run
        Load FILE and map it in memory only: print how many points would
        get new texture coordinates and the ranges texX and texY would
        then have, and write nothing (not even the file's times change).
        The exit status is the one assign would give, 3 when FILE could not
        be opened for writing.

    check FILE...
        Load FILE and write nothing.

    info FILE... [--json]
        Load FILE and print what it holds: the number of points, faces (also
        by vertex count), formats, dashed lines, lines and dimension lines,
        the number of face index records, the range of x and y and the
        range of texX and texY (NaN and infinite values counted apart).
        With --json, one JSON object a file, one a line, a file that did
        not load included ("loaded": false and the loader's "diagnostic").
        The loader's diagnostics go to standard error here.

    preview FILE [--x1 X ... --texy2 TEX | --fit] -o OUT.svg
        Load FILE and draw it as an SVG picture in OUT.svg (-o or --output;
        "-": standard output), writing nothing else: construction space with
        x to the right and y up, the points' bounding box and labelled axes,
        every face filled with a texture checker (8 x 8 squares to a tile,
        the whole texture lines drawn stronger), edges, points, lines,
        dashed lines and dimension lines each in a style of their own (a
        line record is drawn from point i0 to point i1). With the eight
        reference options, or --fit, the checker shows the map assign would
        write and the reference points are marked "(X, Y) -> (TexX, TexY)";
        without them it shows the texture coordinates stored in FILE, each
        face fanned into triangles that take the map of their own corners (a
        triangle without texture area is drawn flat and counted in a note).
        A FILE that does not load gives no picture (exit status 1), nor do
        reference points that do not span both axes (2), nor an OUT.svg that
        is FILE itself (2); a picture that cannot be written leaves nothing
        behind (3).

    diff [--ignore-texture] [--json] OLD NEW
        Load both files and compare them section by section and record by
        record: each field that differs on a line of its own, named as in
        "points[12].texX: 0 -> 0.25" (floating-point values compared bit for
        bit, a NaN shown with its bits), a list of another length by its
        count ("faces: 14 -> 13") before the records both have, then a
        summary ("2 differences: points 1, faces 1" or "no differences").
        --ignore-texture leaves texX and texY out, so that it shows whether
        an assign changed anything else. With --json, one JSON object. The
        loaders' diagnostics go to standard error. Exit status as diff and
        cmp: 0 the same, 1 different, 2 trouble (a file that does not load,
        or a usage error).

    help [COMMAND]
        Print this manual, or the part of it that tells of COMMAND.

OPTIONS
    -h, --help     Print this text and exit; after a COMMAND, its part,
                   as help COMMAND does.
    --version      Print the version and exit.
    --files-from LIST
                   assign, check, info: also the files LIST names.
    -0, --null     The names in LIST end with a NUL byte.
    -j, --jobs N   assign: load and map N files at once.
    --json         assign, info, diff: JSON objects on standard output.
                   A byte of a name that is not UTF-8, 0xXY, is written as
                   \udcXY (a lone surrogate, as Python's surrogateescape
                   reads it), so that every byte is kept.

EXIT STATUS
    0   Every FILE was handled (assign: mapped and written back).
    1   A FILE did not load; it was not changed.
    2   A usage error (nothing was read), or assign could not map a FILE
        because the reference points do not span both axes (the file was
        read, not written).
    3   assign could not save a FILE; it was left as it was. preview could
        not write its picture. Any command: what it printed on standard
        output could not be written (a full disk, a closed output).
    With several files the highest status of any of them. diff has its own:
    0 the same, 1 different, 2 trouble.

EXAMPLES
    sorbelt-cli assign part.kon --x1 0 --y1 0 --texx1 0 --texy1 0 \
                                --x2 1000 --y2 400 --texx2 1 --texy2 1 \
                                < /dev/null
    sorbelt-cli assign part.kon --fit < /dev/null
    sorbelt-cli assign part.kon --fit --dry-run < /dev/null
    sorbelt-cli assign part.kon --fit --backup=numbered < /dev/null
    sorbelt-cli check *.kon < /dev/null
    find . -name '*.kon' -print0 |
        sorbelt-cli assign --files-from - -0 --fit --json
    sorbelt-cli info part.kon --json < /dev/null
    sorbelt-cli preview part.kon --fit -o part.svg < /dev/null
    sorbelt-cli diff --ignore-texture before.kon after.kon < /dev/null
)manual";
}

}  // namespace
