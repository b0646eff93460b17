#include "list_importer.h"

#include "core/candidate_list_load.h"
#include "core/draw_session.h"
#include "event/candidate_list.h"
#include "event/draw_started.h"
#include "event/event_mirror.h"
#include "event/record_files.h"
#include "operator_ui/import_window.h"
#include "settings/file_names.h"
#include "toolkit/gbk_text.h"
#include "toolkit/qt_prompt.h"

#include <QDir>
#include <QFile>

namespace stage {
namespace {

const QString kTitle = QStringLiteral("导入参与名单");

std::string pathOf(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

std::optional<QStringList> ListImporter::previewInWindow(office::ImportSource& source,
                                                         QWidget* parent) {
    operator_ui::ImportWindow window(source, parent);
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
// list would no longer match them, and a resume would take the wrong entries out. A press under
// way is about to draw from the list it holds.
bool ListImporter::allowed() const {
    return !target_.session.rolling && !event::drawStarted(pathOf(target_.runDirectory));
}

bool ListImporter::run() {
    if (!allowed()) {
        tell(office::alreadyDrawnMessage());
        return false;
    }
    const auto chosen =
        target_.prompt.openFile(QStringLiteral("参与名单(*.xlsx *.csv *.txt)|*.xlsx;*.csv;*.txt"));
    if (!chosen) {
        return false;
    }
    office::ImportSource source = office::ImportSource::read(*chosen);
    if (!source.error().isEmpty() || !source.table(source.firstVisibleSheet())) {
        tell(source.error() + QStringLiteral("\n名单没有更换。"));
        return false;
    }
    const auto entries = preview_(source, target_.parent);
    if (!entries) {
        return false;
    }

    const QDir run(target_.runDirectory);
    const QString listPath = run.filePath(QString::fromUtf8(settings::files::candidateList));
    const office::ListReplacement replaced =
        office::replaceCandidateList(listPath, *entries, target_.now());
    if (!replaced.replaced) {
        tell(replaced.message);
        return false;
    }

    // The lock was on the file the write replaced: it is taken on the new one.
    if (target_.candidateFile) {
        target_.candidateFile->close();
    }
    target_.session.pool.clear();
    target_.candidateFile =
        event::lockAndLoadList(pathOf(listPath), target_.session.pool, target_.records);
    event::updateMirror(target_.records.mirror());
    tell(replaced.message);
    return true;
}

} // namespace stage
