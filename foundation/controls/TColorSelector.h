#pragma once

#include <QColor>
#include <QWidget>

enum class TSaveMethod { SmNone, SmRegistry };

// A clickable colour swatch. Colours are 24-bit numbers with red in the low byte, as the settings store keeps them;
// with SmRegistry the colour lives in a DWORD value of the user's registry.
class TColorSelector : public QWidget
{
    Q_OBJECT

public:
    explicit TColorSelector(QWidget *parent = nullptr);

    int SelectedColor() const { return m_color; }
    void setSelectedColor(int color);
    TSaveMethod SaveMethod() const { return m_saveMethod; }
    void setSaveMethod(TSaveMethod method) { m_saveMethod = method; }
    QString RegistryPath() const { return m_registryPath; }
    void setRegistryPath(const QString &path) { m_registryPath = path; }
    QString RegistryName() const { return m_registryName; }
    void setRegistryName(const QString &name) { m_registryName = name; }

    void LoadColor();
    void SaveColor();
    // The colour dialog; afterwards OnAfterSelectColor is raised and the colour saved, also after a cancel.
    void SelectColor();

    static QColor toQColor(int color);
    static int fromQColor(const QColor &color);

signals:
    void OnAfterSelectColor(QObject *sender);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_color = 0xFF0000;
    TSaveMethod m_saveMethod = TSaveMethod::SmNone;
    QString m_registryPath = "Software\\Tesmar\\Colors";
    QString m_registryName = "Colors";
};
