#pragma once

#include <basic/progress.h>

#include <QPointer>
#include <QString>

class QTextEdit;

namespace basicGui {

// The simplest sink: every report becomes one line of a text browser, prefixed with the
// current prefix.
class TextBrowserProgress : public basic::IProgress
{
public:
    // The browser is not owned; lines stop arriving once it is destroyed.
    explicit TextBrowserProgress(QTextEdit* browser);

    void setProgress(double fraction) override;
    void message(const QString& text) override;
    void error(const QString& text) override;
    void setPrefix(const QString& prefix) override;
    QString prefix() const override;

private:
    void appendLine(const QString& text);

    QString m_prefix;
    QPointer<QTextEdit> m_browser;
};

} // namespace basicGui
