#pragma once
// 导入参与名单…: replaces the candidate list with entries taken from an .xlsx, .csv or .txt
// file, before the first draw of an event, and reloads the pool from it.
#include "office/list_import.h"
#include "platform/exclusive_file.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace core {
struct DrawSession;
}
namespace event {
class RecordFiles;
}
namespace toolkit {
class QtPrompt;
}

namespace stage {

// What an import changes: the stage's own list, lock, pool and records.
struct ImportTarget {
    QWidget* parent;
    toolkit::QtPrompt& prompt;
    core::DrawSession& session;
    event::RecordFiles& records;
    std::optional<platform::ExclusiveFile>& candidateFile;
    QString runDirectory;
    std::function<QDateTime()> now;
};

class ListImporter {
  public:
    // The entries the operator confirms in the preview, or nothing when cancelled.
    using Preview = std::function<std::optional<QStringList>(office::ImportSource&, QWidget*)>;
    static std::optional<QStringList> previewInWindow(office::ImportSource& source,
                                                      QWidget* parent);

    explicit ListImporter(ImportTarget target, Preview preview = previewInWindow);

    // Asks for the file, previews it and imports it. The list is written in one atomic step
    // after the old one is copied to a dated name beside it; then the list is locked again,
    // the pool reloaded and the load recorded. True when the list was replaced.
    bool run();

  private:
    bool allowed() const;
    void tell(const QString& text);

    ImportTarget target_;
    Preview preview_;
};

} // namespace stage
