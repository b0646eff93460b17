/*
 * Replaces the candidate list with one read from a spreadsheet or text file. run goes from the
 * check that no draw has begun, through file choice and preview, to keeping the old list under a
 * dated name, writing the new one and loading it into the session. Each way out before the new
 * list is written returns false. The preview is a function passed in, so the steps work without
 * the import window.
 */
#include "list_importer.h"

#include "core/candidate_list_load.h"
#include "core/draw_session.h"
#include "import_window.h"
#include "platform/files.h"
#include "screen/run_files.h"
#include "settings/event_mirror.h"
#include "settings/record_files.h"
#include "toolkit/gbk_text.h"
#include "toolkit/qt_prompt.h"

#include <QDir>
#include <QFile>

namespace screen {
namespace {

const QString kTitle = QStringLiteral("导入参与名单");

std::string pathOf(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

std::optional<QStringList> ListImporter::previewInWindow(office::ImportSource& source,
                                                         QWidget* parent) {
    ImportWindow window(source, parent);
    if (window.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return window.entries().entries;
}

ListImporter::ListImporter(ImportTarget target, Preview preview)
    : target_(std::move(target)), preview_(std::move(preview)) {}

void ListImporter::tell(const QString& text) {
    target_.prompt.message(toolkit::toGbk(text), toolkit::toGbk(kTitle));
}

// Once an event has drawn, its results and progress name entries of the list in use; a new
// list would no longer match them, and a resume would take the wrong entries out.
bool ListImporter::allowed() const {
    // One sign of a draw is enough to refuse: a roll under way, results or progress in the
    // session, or a progress file that exists while the session holds none.
    const core::DrawSession& session = target_.session;
    return !session.rolling && session.results.empty() && session.progressNew.empty() &&
           session.progressAtStart.empty() && !target_.records.progressExists();
}

bool ListImporter::run() {
    if (!allowed()) {
        tell(QStringLiteral("本次活动已经开始抽奖，不能再导入参与名单：已有的中奖结果和抽奖进度"
                            "是按现在的名单记录的，换了名单就对不上了。\n如要为新的活动导入名单，"
                            "请先执行“软件初始化”。"));
        return false;
    }
    const auto chosen =
        target_.prompt.openFile(QStringLiteral("参与名单(*.xlsx *.csv *.txt)|*.xlsx;*.csv;*.txt"));
    if (!chosen) {
        return false;
    }
    office::ImportSource source = office::ImportSource::read(*chosen);
    // A source without an error can still hold no table, and is refused as well.
    if (!source.error().isEmpty() || !source.table(0)) {
        tell(source.error() + QStringLiteral("\n名单没有更换。"));
        return false;
    }
    const auto entries = preview_(source, target_.parent);
    if (!entries) {
        return false;
    }
    // Checked apart from a cancelled preview, which ends silently: here the operator confirmed but
    // nothing would be imported.
    if (entries->isEmpty()) {
        tell(QStringLiteral("文件里没有可导入的参与者，名单没有更换。"));
        return false;
    }

    const QDir run(target_.runDirectory);
    const std::string listPath = pathOf(run.filePath(QString::fromUtf8(files::candidateList)));
    QString keptAs;
    // The old list is copied before the new one is written, so a failed copy stops the import with
    // the list in use untouched. When there is no list to read, keptAs stays empty and the closing
    // message leaves out its second line.
    if (const auto old = platform::readFile(listPath)) {
        // The callback tells the naming which files already exist in the run directory.
        keptAs = office::datedListName(target_.now(), [&run](const QString& name) {
            return platform::fileExists(pathOf(run.filePath(name)));
        });
        if (!platform::writeFile(pathOf(run.filePath(keptAs)), *old)) {
            tell(QStringLiteral("无法保存原来的名单，名单没有更换。"));
            return false;
        }
    }
    if (!platform::writeFile(listPath, office::candidateListBytes(*entries))) {
        tell(QStringLiteral("无法写入 抽奖号码库.txt，名单没有更换。"));
        return false;
    }

    // The lock was on the file the write replaced: it is taken on the new one.
    if (target_.candidateFile) {
        // The old handle is let go before the same path is opened again.
        target_.candidateFile->close();
    }
    target_.candidateFile = platform::ExclusiveFile::open(listPath);
    target_.session.pool.clear();
    if (target_.candidateFile) {
        if (const auto bytes = target_.candidateFile->readAll()) {
            // The pool comes from the bytes read back through the new handle, not from the
            // previewed entries, so the session and the recorded fingerprint describe the same
            // file content.
            core::LoadedList loaded = core::loadCandidateList(*bytes);
            target_.session.pool = std::move(loaded.pool);
            // The count is taken from the session because loaded.pool has just been moved from.
            target_.records.recordListLoaded(loaded.sha256, target_.session.pool.count());
        }
    }
    settings::EventMirror::afterCommit(target_.runDirectory.toStdString());
    // The number reported is what was loaded into the pool, not the number of entries previewed.
    QString done = QStringLiteral("已导入 %1 条参与者。").arg(target_.session.pool.count());
    if (!keptAs.isEmpty()) {
        done += QStringLiteral("\n原来的名单保存为 %1。").arg(keptAs);
    }
    tell(done);
    return true;
}

} // namespace screen
