#include "platform/ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace ui {
namespace {

// A text every Qt translation of the widgets carries; translated means some
// translator for Qt's own texts is installed already.
bool qtTextsTranslated()
{
    return QCoreApplication::translate("QPrintDialog", "Print") != QLatin1String("Print");
}

}  // namespace

bool installQtTranslations()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    // Marked on the application object, so a new application gets its own.
    static const char kInstalled[] = "r08QtTranslations";
    if (app->property(kInstalled).toBool() || qtTextsTranslated())
        return qtTextsTranslated();
    auto translator = std::make_unique<QTranslator>(app);
    if (!translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.release());  // owned by the application
    app->setProperty(kInstalled, true);
    return qtTextsTranslated();
}

}  // namespace ui
