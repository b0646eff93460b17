#include "qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace toolkit {
namespace {

// Qt 6 asks for the file dialog's type words ("Folder", "File", "%1 File", "Drive") under
// QAbstractFileIconProvider; the Chinese catalogue still files them under QFileDialog, where
// Qt 5 asked for them, so the type column read "Folder". This asks the catalogue there.
class FileTypeWords : public QTranslator {
  public:
    FileTypeWords(const QTranslator& catalogue, QObject* parent)
        : QTranslator(parent), catalogue_(catalogue) {}

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) {
            return {};
        }
        return catalogue_.translate("QFileDialog", sourceText, disambiguation, n);
    }

  private:
    const QTranslator& catalogue_;
};

} // namespace

bool installQtTranslations(QCoreApplication& application) {
    // Dates, sizes and file type names in the file dialog follow the default locale, not the
    // desktop's language.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto* catalogue = new QTranslator(&application);
    if (!catalogue->load(QStringLiteral("qtbase_zh_CN"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete catalogue;
        return false;
    }
    QCoreApplication::installTranslator(catalogue);
    QCoreApplication::installTranslator(new FileTypeWords(*catalogue, &application));
    return true;
}

} // namespace toolkit
