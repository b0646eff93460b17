/*
 * Turns a workbook or text file into the candidate list of a run directory. The arguments are
 * parsed first, then the folder is locked, the source read, and a sheet, header row and columns
 * settled from the options or by guessing. The resulting entries are either printed, for a dry
 * run, or put in place of the list. The lock is taken before the source is read, and the list is
 * touched only in the last step, so a refusal on the way leaves it unchanged.
 */
#include "import_command.h"

#include "folder_lock.h"
#include "settings/file_names.h"

#include "event/draw_started.h"
#include "office/list_import.h"
#include "platform/exclusive_file.h"
#include "platform/files.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr int kRefused = 1;
constexpr int kBadArguments = 2;

struct ImportArguments {
    QString file;
    std::string runDirectory;
    std::optional<int> sheet;                    // from 0
    // The outer level tells whether the option was given at all; when it is empty, the header row
    // is guessed.
    std::optional<std::optional<int>> headerRow; // from 0; an empty inner one for none
    std::optional<QStringList> columns;
    bool dryRun = false;
};

// Turns a count as people type it into an index: "3" gives 2. The whole text must be a number, so
// "3x", an empty text, "0" and a value too large for int all give nothing.
std::optional<int> countFromOne(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1) {
        return std::nullopt;
    }
    return value - 1;
}

// Starts at argv[2], after "--import". Each option's branch also requires that the option has not
// been seen yet, so a repeated one, or one lacking its value, falls through to the final refusal,
// as does a third positional argument.
std::optional<ImportArguments> parseImportArguments(int argc, char** argv) {
    ImportArguments args;
    int positional = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--dry-run" && !args.dryRun) {
            args.dryRun = true;
        } else if (arg == "--sheet" && !args.sheet && hasValue) {
            args.sheet = countFromOne(argv[++i]);
            if (!args.sheet) {
                return std::nullopt;
            }
        } else if (arg == "--header-row" && !args.headerRow && hasValue) {
            const std::string_view value = argv[++i];
            if (value == "none") {
                // Assigning an empty inner optional still fills the outer one, so "none" counts as
                // given: a second --header-row is refused and no guess replaces it.
                args.headerRow = std::optional<int>();
            } else if (const auto row = countFromOne(value)) {
                args.headerRow = row;
            } else {
                return std::nullopt;
            }
        } else if (arg == "--columns" && !args.columns && hasValue) {
            QString list = QString::fromUtf8(argv[++i]);
            // Full-width commas are accepted too, so 工号，姓名 and 工号,姓名 give the same two columns.
            // Empty parts are dropped: "A,,C" names two columns, while "," alone names none and is
            // refused.
            list.replace(QStringLiteral("，"), QStringLiteral(","));
            args.columns = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
            if (args.columns->isEmpty()) {
                return std::nullopt;
            }
        } else if (!arg.starts_with("--") && positional < 2) {
            if (positional++ == 0) {
                args.file = QFile::decodeName(argv[i]);
            } else {
                args.runDirectory = std::string(arg);
            }
        } else {
            return std::nullopt;
        }
    }
    if (positional != 2 || args.file.isEmpty() || args.runDirectory.empty()) {
        return std::nullopt;
    }
    return args;
}

int refuse(const QString& message) {
    std::cerr << message.toStdString() << '\n';
    return kRefused;
}

} // namespace

int importCommand(int argc, char** argv) {
    const auto args = parseImportArguments(argc, argv);
    if (!args) {
        std::cerr
            << "usage: quorvane-draw --import FILE RUNDIR [--sheet N] [--header-row N|none]\n"
               "                     [--columns LIST] [--dry-run]\n"
               "  Replaces the candidate list of RUNDIR with the entries of FILE (.xlsx, .csv "
               "or .txt), as the stage's import does; the old list is kept under a dated name.\n"
               "  --sheet N            the Nth worksheet (from 1; the first visible one "
               "otherwise)\n"
               "  --header-row N|none  the row of column titles (from 1), or none; guessed "
               "otherwise\n"
               "  --columns LIST       the columns of an entry, as titles or letters: 工号,姓名 "
               "or A,C (joined in the sheet's order); guessed otherwise\n"
               "  --dry-run            print the entries (UTF-8, one per line) and change "
               "nothing\n";
        return kBadArguments;
    }
    // A dry run writes nothing and needs no lock; an import holds the folder to its end.
    std::optional<platform::ExclusiveFile> folderLock;
    if (!args->dryRun) {
        folderLock = lockEventFolder(args->runDirectory);
        if (!folderLock) {
            return kRefused;
        }
    }

    office::ImportSource source = office::ImportSource::read(args->file);
    // The argument of value_or is evaluated even when --sheet is given, and before the read error
    // is looked at, so firstVisibleSheet is also called on a source that failed to read.
    const int sheet = args->sheet.value_or(source.firstVisibleSheet());
    // With three worksheets, --sheet 4 arrives here as 3 and is refused, and the message adds the
    // 1 back. A read error or a source without sheet names is left to the check below.
    if (source.error().isEmpty() && !source.sheetNames().isEmpty() &&
        sheet >= source.sheetNames().size()) {
        return refuse(QStringLiteral("这个工作簿没有第 %1 张工作表。").arg(sheet + 1));
    }
    const office::Table* table = source.table(sheet);
    if (!source.error().isEmpty() || !table) {
        return refuse(source.error() + QStringLiteral("\n名单没有更换。"));
    }
    // value_or unwraps only the outer level: an explicit "none" stays an empty header row, and the
    // guess is used only when the option is absent.
    const std::optional<int> headerRow = args->headerRow.value_or(office::guessHeaderRow(*table));
    std::vector<int> columns = office::guessColumns(*table, headerRow);
    if (args->columns) {
        const auto named = office::namedColumns(*table, headerRow, *args->columns);
        if (!named) {
            return refuse(QStringLiteral("标题行里没有这些列：") +
                          args->columns->join(QLatin1Char(',')));
        }
        // The preview joins the chosen columns in the sheet's order: so does the command.
        columns = *named;
        // std::unique removes only neighbouring equals, so the sort must come first: columns 2, 0,
        // 2 become 0, 2, and a column named twice is joined once.
        std::sort(columns.begin(), columns.end());
        columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    }
    const office::ImportedEntries entries = office::importedEntries(*table, columns, headerRow);
    // The counts go to standard error, so the standard output of a dry run holds nothing but
    // entries.
    std::cerr << office::importCounts(entries).toStdString() << '\n';

    if (args->dryRun) {
        // A few thousand lines a write: 200,000 entries printed one by one cost a sixth of the
        // whole import, and all in one would hold their text twice more.
        constexpr qsizetype kLinesAWrite = 4096;
        // mid stops at the end of the list, so 10,000 entries go out as 4096, 4096 and 1808. The
        // newline added after each join keeps the last entry of one write apart from the first of
        // the next.
        for (qsizetype at = 0; at < entries.entries.size(); at += kLinesAWrite) {
            const QByteArray lines =
                (entries.entries.mid(at, kLinesAWrite).join(QLatin1Char('\n')) + QLatin1Char('\n'))
                    .toUtf8();
            std::cout.write(lines.constData(), lines.size());
        }
        // A file that yields no entries makes a dry run exit with 1, so a script can tell without
        // reading the output.
        return entries.entries.isEmpty() ? kRefused : 0;
    }

    // Placed after the dry run's return, so entries can still be previewed for an event that has
    // already drawn.
    if (event::drawStarted(args->runDirectory)) {
        return refuse(office::alreadyDrawnMessage());
    }
    const std::string listPath =
        platform::joinPath(args->runDirectory, settings::files::candidateList);
    // Whoever else holds the list's lock reads it: it is not replaced under them.
    std::optional<platform::ExclusiveFile> held;
    // A missing list is no obstacle: nothing is locked and the import goes on. An existing one
    // must open exclusively, and held keeps it locked until the function returns, so through the
    // replacement.
    if (platform::fileExists(listPath)) {
        held = platform::ExclusiveFile::open(listPath);
        if (!held) {
            return refuse(QString::fromUtf8(settings::files::candidateList.data(),
                                            qsizetype(settings::files::candidateList.size())) +
                          QStringLiteral(" 正被抽奖程序使用（或无法打开），名单没有更换。"));
        }
    }
    // The entries are passed on without a check for an empty list; the outcome's replaced flag
    // decides the exit code, and its message is printed either way.
    const office::ListReplacement replaced = office::replaceCandidateList(
        QFile::decodeName(listPath.c_str()), entries.entries, QDateTime::currentDateTime());
    if (!replaced.replaced) {
        return refuse(replaced.message);
    }
    std::cout << replaced.message.toStdString() << '\n';
    return 0;
}
