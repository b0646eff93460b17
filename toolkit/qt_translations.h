#pragma once
// Qt's own dialogs and buttons in Chinese (是 / 否 / 取消, the file dialog's words).
class QCoreApplication;

namespace toolkit {

// Makes Chinese (China) the default locale, loads Qt's Chinese catalogue from Qt's translations
// directory and installs it on the application, with the words Qt 6 asks for under a context
// the catalogue does not yet use. False when the catalogue is missing (Qt's words stay in
// English).
bool installQtTranslations(QCoreApplication& application);

} // namespace toolkit
