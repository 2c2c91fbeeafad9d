/*
 * Builds a window whose controls match the screen rows of the test database by object name and,
 * for control arrays, by an Index property. Some controls sit directly in the window and others
 * inside a frame, so a search has to go below the first level. The members give tests direct
 * access to each control, while Qt's parent and child tree owns them.
 */
#pragma once

#include "common/ctlTextBox.h"
#include "libs/screens/ctlSiNo.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

// A control of ours that takes the window's language.
class ControlConIdioma : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString strIdioma READ strIdioma WRITE setStrIdioma)

public:
    using QLabel::QLabel;
    // Readable through the Qt property system too, so code can find out that a control takes a
    // language without knowing this class.
    QString strIdioma() const { return m_idioma; }
    void setStrIdioma(const QString& v) { m_idioma = v; }

private:
    // Starts with a value that is no language, so a test can tell a language that was set from one
    // that never arrived.
    QString m_idioma = QStringLiteral("-");
};

// The window F_PRUEBA: one control of every kind the screen rows name.
class VentanaPrueba : public QWidget {
    Q_OBJECT

public:
    VentanaPrueba() {
        setObjectName(QStringLiteral("F_PRUEBA"));
        auto* capa = new QVBoxLayout(this);
        auto* barra = new QMenuBar(this);
        mnu = barra->addAction(QStringLiteral("mnu"));
        // A menu entry is a QAction and not a widget, so it needs its own name to be found by the
        // MENU row.
        mnu->setObjectName(QStringLiteral("mnu"));
        capa->setMenuBar(barra);
        for (int i = 0; i < 4; ++i) {
            // The four boxes share the name txt and carry Index 0 to 3, which the INDICE column of
            // their rows refers to.
            txt[i] = nombrar(new ctlTextBox(this), "txt", i);
            capa->addWidget(txt[i]);
        }
        fra = nombrar(new QGroupBox(QStringLiteral("fra"), this), "fra");
        auto* dentro = new QVBoxLayout(fra);
        txtNombre = nombrar(new QLineEdit(fra), "txtNombre");
        txtNota = nombrar(new QLineEdit(fra), "txtNota");
        sino = nombrar(new ctlSiNo(fra), "sino");
        cbo = nombrar(new QComboBox(fra), "cbo");
        // The text and the data differ on purpose: "Tipo 2" carries 2 but stands at index 1.
        for (int i = 1; i <= 3; ++i) cbo->addItem(QStringLiteral("Tipo %1").arg(i), i);
        // Qt selects the first item added to an empty combo, so the selection is removed to start
        // with none.
        cbo->setCurrentIndex(-1);
        for (QWidget* w : std::initializer_list<QWidget*>{txtNombre, txtNota, sino, cbo}) dentro->addWidget(w);
        capa->addWidget(fra);
        // A QButtonGroup is exclusive by default, which puts the option buttons under the rule
        // that the checked one cannot simply be cleared.
        auto* grupo = new QButtonGroup(this);
        for (int i = 0; i < 2; ++i) {
            opt[i] = nombrar(new QRadioButton(QStringLiteral("opt"), this), "opt", i);
            grupo->addButton(opt[i]);
            capa->addWidget(opt[i]);
        }
        chk = nombrar(new QCheckBox(QStringLiteral("chk"), this), "chk");
        lbl = nombrar(new QLabel(QStringLiteral("lbl"), this), "lbl");
        // No screen row names this control, so what it receives comes from a pass over the window
        // and not from a binding.
        idioma = nombrar(new ControlConIdioma(QStringLiteral("idioma"), this), "lblIdioma");
        cmd = nombrar(new QPushButton(QStringLiteral("cmd"), this), "cmd", 0);
        for (QWidget* w : std::initializer_list<QWidget*>{chk, lbl, idioma, cmd}) capa->addWidget(w);
    }

    ctlTextBox* txt[4];
    QLineEdit* txtNombre;
    QLineEdit* txtNota;
    ctlSiNo* sino;
    QComboBox* cbo;
    QRadioButton* opt[2];
    QCheckBox* chk;
    QLabel* lbl;
    ControlConIdioma* idioma;
    QPushButton* cmd;
    QGroupBox* fra;
    QAction* mnu;

private:
    // An index of -1 leaves the Index property out, as INDICE -1 does in the rows; 0 is a real
    // index and is set. The control comes back with its own type.
    template <typename T>
    static T* nombrar(T* control, const char* nombre, int indice = -1) {
        control->setObjectName(QString::fromLatin1(nombre));
        if (indice >= 0) control->setProperty("Index", indice);
        return control;
    }
};
