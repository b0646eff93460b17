// quorvane-draw RUNDIR LEVEL [--resume] [--seed N | --notary]
// quorvane-draw --verify RUNDIR [--notary SHEET] [--code N=CODE]...
// quorvane-draw --commit SHEET
// quorvane-draw --close-checkin RUNDIR
// quorvane-draw --import FILE RUNDIR [options]
// quorvane-draw --help
//
// The core's second front end: one press of Start and one Stop on a run directory, without a
// screen. It reads the settings and the candidate list as the stage program does, draws one
// batch for LEVEL, rewrites the record files and prints the winners label's text, then the
// press's 校验码. Message boxes go to standard error. --seed replays a draw exactly (its records
// say the seed was given by hand); a notarised event reads the notary's code of the press from
// standard input once the press has begun.
#include "app/folder_lock.h"
#include "app/import_command.h"
#include "close_checkin.h"
#include "core/draw_cycle.h"
#include "core/headless_stage.h"
#include "event/audit_check.h"
#include "event/candidate_list.h"
#include "event/event_mirror.h"
#include "event/notary.h"
#include "event/record_files.h"
#include "event/resume.h"
#include "event/run_directory.h"
#include "platform/crypto.h"
#include "platform/exclusive_file.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "running_event/running_event.h"
#include "settings/draw_settings.h"
#include "settings/file_names.h"
#include "settings/settings_cipher.h"
#include "settings/settings_file.h"
#include "settings/settings_keys.h"

#include <charconv>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kRefused = 1;
constexpr int kBadArguments = 2;
constexpr int kUnsaved = 3;

struct Arguments {
    std::string runDirectory;
    std::string level; // UTF-8, as typed
    bool resume = false;
    std::optional<std::int32_t> seed;
    bool notary = false;
};

std::optional<std::int32_t> parseSeed(std::string_view text) {
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::optional<Arguments> parseArguments(int argc, char** argv) {
    Arguments args;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--resume" && !args.resume) {
            args.resume = true;
        } else if (arg == "--seed" && !args.seed && i + 1 < argc) {
            args.seed = parseSeed(argv[++i]);
            if (!args.seed) {
                return std::nullopt;
            }
        } else if (arg == "--notary" && !args.notary) {
            args.notary = true;
        } else if (!arg.starts_with("--") && positional < 2) {
            (positional++ == 0 ? args.runDirectory : args.level) = std::string(arg);
        } else {
            return std::nullopt;
        }
    }
    if (positional != 2 || args.runDirectory.empty() || (args.seed && args.notary)) {
        return std::nullopt;
    }
    return args;
}

// Message boxes become lines on standard error; every box the draw shows has only OK.
class ConsolePrompt : public core::Prompt {
  public:
    core::Answer ask(const std::string& text, const std::string&, core::Buttons,
                     core::Icon) override {
        std::cerr << platform::utf8(text) << '\n';
        return core::Answer::Ok;
    }
    std::optional<std::string> askText(const std::string&, const std::string&,
                                       const std::string&) override {
        return std::nullopt;
    }
};

class Silence : public core::AudioPlayer {
  public:
    void playLoop(const std::string&) override {}
    void playOnce(const std::string&) override {}
    void stopAll() override {}
};

// A mirror that cannot be kept never fails the draw: the reason goes to standard error.
void reportMirrorFailure(const event::MirrorStatus& status) {
    if (status.state == event::MirrorStatus::State::Failed) {
        std::cerr << status.text() << '\n';
    }
}

// Puts the settings file back into its enciphered form on every way out, when that is the
// form it was found in.
class CipherRestorer {
  public:
    CipherRestorer(settings::SettingsFile& file, bool enciphered)
        : file_(file), enciphered_(enciphered) {}
    CipherRestorer(const CipherRestorer&) = delete;
    CipherRestorer& operator=(const CipherRestorer&) = delete;
    ~CipherRestorer() {
        if (enciphered_) {
            file_.encipherInPlace();
        }
    }

  private:
    settings::SettingsFile& file_;
    bool enciphered_;
};

// A file that is not plain must decipher; otherwise it is left exactly as it is.
bool decipherable(const std::string& path) {
    const auto bytes = platform::readFile(path);
    return !bytes || bytes->empty() ||
           !settings::decipherSettings(*bytes, settings::cipherPassPhrase()).empty();
}

int draw(const Arguments& args) {
    namespace keys = settings::keys;
    std::optional<platform::ExclusiveFile> lock = lockEventFolder(args.runDirectory);
    if (!lock) {
        return kRefused;
    }
    event::finishInterruptedCommit(args.runDirectory);
    running_event::RunningEvent running(args.runDirectory);
    event::EventFolder& folder = running.folder();
    folder.instanceLock = std::move(lock);
    settings::SettingsFile& file = folder.settings;
    const std::string& settingsPath = file.path();
    const bool plain = !file.readValue(keys::zbt, keys::interfaceMode).empty();
    if (!plain && !decipherable(settingsPath)) {
        std::cerr << settingsPath
                  << ": neither a plain settings file nor one enciphered with this build's pass "
                     "phrase; left untouched\n";
        return kRefused;
    }
    file.probeAndDecipher();
    const CipherRestorer restorer(file, !plain);
    event::EventMirror mirror(args.runDirectory,
                              platform::utf8(file.readValue(keys::beifen, keys::mirrorDirectory)),
                              reportMirrorFailure);
    folder.records.setMirror(&mirror);

    ConsolePrompt prompt;
    core::DrawSession& session = folder.session;
    settings::loadDrawSettings(file, session);

    const std::string listPath = folder.file(settings::files::candidateList);
    if (!platform::fileExists(listPath)) {
        prompt.message(platform::gbk(event::missingListMessage()),
                       platform::gbk(event::kMissingListTitle));
        return kRefused;
    }
    event::RecordFiles& records = folder.records;
    folder.candidateList = event::lockAndLoadList(listPath, session.pool, records);

    if (args.resume && records.progressExists()) {
        event::resumeSavedDraw(session, records);
    }

    if (running.chooseLevel(platform::gbk(args.level)).refused) {
        prompt.message(platform::gbk("没有本奖项或本奖项已经抽取完毕！"));
        return kRefused;
    }

    const bool notarised = !records.auditLog().commitment().empty();
    if (notarised && !args.seed && !args.notary) {
        prompt.message(platform::gbk(
            "公证模式：每次抽取都需要公证员的公证码（--notary，抽取开始后从标准输入读入）。"));
        return kRefused;
    }

    core::HeadlessStage stage;
    Silence audio;
    // The code is read only once the press, with its Stop millisecond, is on the disk: nobody
    // can choose the millisecond for a code already given.
    bool calledOff = false;
    const auto askNotaryCode = [&calledOff](std::uint64_t press, std::uint32_t stopMillisecond) {
        calledOff = true;
        std::cerr << event::operatorPartText(press, stopMillisecond) << "\n请输入公证码表上的第 "
                  << press << " 个公证码（8 位数字）：" << std::endl;
        std::string code;
        if (!std::getline(std::cin, code)) {
            return std::optional<std::string>();
        }
        if (code.ends_with('\r')) {
            code.pop_back();
        }
        if (!event::isNotaryCode(code)) {
            std::cerr << "公证码是 8 位数字。\n";
            return std::optional<std::string>();
        }
        calledOff = false;
        return std::optional(code);
    };
    std::optional<core::HandSeed> handSeed;
    if (args.seed) {
        handSeed.emplace(*args.seed);
    }
    running.openDraw({stage, prompt, audio, askNotaryCode, handSeed ? &*handSeed : nullptr});

    running.start();
    if (running.cycle().state() != core::CycleState::Rolling) {
        return kRefused; // refused, stalled on an empty pool, or over the pool limit
    }
    const std::size_t batchesBefore = records.auditLog().batchCount();
    running.stop();
    running.frameDue();
    if (running.cycle().state() == core::CycleState::Celebrating) {
        running.fireworksDue();
    }
    if (records.auditLog().batchCount() == batchesBefore) {
        // The reason went to standard error. A press without the notary's code was called off
        // (its number used up); otherwise nothing could be saved.
        return calledOff ? kRefused : kUnsaved;
    }
    std::cout << platform::utf8(stage.winnersText);
    if (!stage.winnersText.ends_with("\r\n")) {
        std::cout << "\r\n"; // the code line always starts a line of its own
    }
    std::cout << "第 " << records.auditLog().lastBatchPress() << " 批 · 校验码 "
              << event::pressCodeOf(records.auditLog().lastBatchHash()) << '\n';
    return 0;
}

// Replays the audit log of a run directory; the verdict, then every line of the finding, on
// standard output. Exit code 0 only for 通过.
int verify(const std::string& runDirectory, const std::optional<std::string>& sheetPath,
           const std::vector<event::SeenCode>& seen) {
    std::optional<std::string> sheet;
    if (sheetPath) {
        sheet = platform::readFile(*sheetPath);
        if (!sheet) {
            std::cerr << *sheetPath << ": 公证码表读不出来\n";
            return kBadArguments;
        }
    }
    const event::AuditCheck check = event::checkAuditLog(runDirectory, sheet, seen);
    for (const std::string& line : check.lines) {
        std::cout << line << '\n';
    }
    return check.passed ? 0 : kRefused;
}

// The notary's commitment to a sheet of codes: its SHA-256, as sha256sum prints it.
int commit(const std::string& sheetPath) {
    const auto sheet = platform::readFile(sheetPath);
    if (!sheet) {
        std::cerr << sheetPath << ": 公证码表读不出来\n";
        return kBadArguments;
    }
    const auto codes = event::sheetCodes(*sheet);
    if (!codes || codes->empty()) {
        std::cerr << sheetPath << ": 公证码表的第一行之后每行应是 8 位数字\n";
        return kRefused;
    }
    std::cout << platform::sha256Hex(*sheet) << '\n';
    return 0;
}

} // namespace

constexpr std::string_view kUsage =
    "usage: quorvane-draw RUNDIR LEVEL [--resume] [--seed N | --notary]\n"
    "       quorvane-draw --verify RUNDIR [--notary SHEET] [--code N=CODE]...\n"
    "       quorvane-draw --commit SHEET\n"
    "       quorvane-draw --close-checkin RUNDIR\n"
    "       quorvane-draw --import FILE RUNDIR [--sheet N] [--header-row N|none] "
    "[--columns LIST] [--dry-run]\n"
    "       quorvane-draw --help\n"
    "  Draws one batch of LEVEL (UTF-8) in the run directory RUNDIR and prints the winners, "
    "then the press's 校验码.\n"
    "  --resume  continue the saved draw (counters, results, progress)\n"
    "  --seed N  seed the draw with N (a signed 32-bit integer) to replay it; its records say "
    "the seed was given by hand\n"
    "  --notary  notary mode: once the press has begun, print its number and Stop millisecond "
    "on standard error and read the notary's 8-digit code from standard input\n"
    "  --verify  replay the audit log of RUNDIR from its candidate list and check every batch, "
    "the chain of records and the record files; the first line is the verdict (通过, 不通过 or "
    "无法核对), exit code 0 only for 通过\n"
    "  --notary SHEET  also check every notarised press against the notary's sheet of codes\n"
    "  --code N=CODE  the 校验码 the stage showed after press N (from a photo); the check fails "
    "unless press N has exactly this code\n"
    "  --commit SHEET  print the SHA-256 of a notary's sheet of codes (the commitment)\n"
    "  --close-checkin  make the checked-in entries of RUNDIR the candidate list\n"
    "  --import  replace the candidate list of RUNDIR with a workbook's or a CSV file's "
    "entries, as 导入参与名单… does (--dry-run prints them and changes nothing)\n"
    "  --help    print this text and exit\n";

int main(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "--import") {
        return importCommand(argc, argv);
    }
    // Asked for, the usage is the answer; after a mistake it explains the refusal.
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (argc >= 3 && std::string_view(argv[1]) == "--verify") {
        std::optional<std::string> sheet;
        std::vector<event::SeenCode> seen;
        for (int i = 3; i < argc; ++i) {
            const std::string_view option = argv[i];
            const auto code = i + 1 < argc && option == "--code" ? event::parseSeenCode(argv[i + 1])
                                                                 : std::nullopt;
            if (code) {
                seen.push_back(*code);
            } else if (option == "--notary" && !sheet && i + 1 < argc) {
                sheet = argv[i + 1];
            } else {
                std::cerr << kUsage;
                return kBadArguments;
            }
            ++i;
        }
        return verify(argv[2], sheet, seen);
    }
    if (argc == 3 && std::string_view(argv[1]) == "--commit") {
        return commit(argv[2]);
    }
    if (argc == 3 && std::string_view(argv[1]) == "--close-checkin") {
        return closeCheckIn(argv[2]);
    }
    const std::optional<Arguments> args = parseArguments(argc, argv);
    if (!args) {
        std::cerr << kUsage;
        return kBadArguments;
    }
    return draw(*args);
}
