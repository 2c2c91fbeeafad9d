#pragma once

// Scripts for the writs' windows: each answers one modal window the way a
// user would, so that a writ can be run from its main window to paper.
#include "common/ctlTextBox.h"
#include "libs/additional/core/F_ALEG_DOCU.h"
#include "libs/additional/core/F_IMPRESORA.h"
#include "libs/additional/core/F_LISTA.h"
#include "libs/additional/core/F_PERSONAS.h"
#include "libs/additional/core/tests/sesionabierta.h"
#include "libs/additional/writs/F_CABECERA.h"
#include "libs/additional/writs/F_ESCRITO.h"
#include "libs/additional/writs/F_IDENTIFICACION.h"
#include "libs/additional/writs/F_SOL_SUSPENSION.h"
#include "platform/ui/scriptedhandler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace guion {

using Guion = std::function<int(QDialog&)>;

template <typename T>
T& como(QDialog& d) {
    auto* v = dynamic_cast<T*>(&d);
    if (!v) throw std::runtime_error("unexpected window " + d.objectName().toStdString());
    v->show();
    return *v;
}

inline int cancelar(QDialog& d) {
    d.reject();
    return QDialog::Rejected;
}

// The header with the requirement's number (the rectification writ has none).
inline int cabecera(QDialog& d) {
    auto& c = como<F_CABECERA>(d);
    if (c.txt(2) && c.txt(2)->isVisibleTo(&c)) c.txt(2)->Text("R-2015/7");
    c.cmd(0)->click();
    return c.result();
}

// The taxpayer (appellant) and a representative, in the boxes still empty
// (the declarant handed over stays).
inline int personas(QDialog& d) {
    auto& p = como<F_PERSONAS>(d);
    const std::pair<int, const char*> cajas[] = {
        {4, "12345678Z"},  {5, "García Peña Ana"}, {6, "Calle Mayor"}, {9, "01001"},  {10, "Gasteiz"}, {11, "Araba"},
        {14, "87654321X"}, {15, "Abad Ruiz Juan"}, {16, "Plaza Nueva"}, {19, "01002"}, {20, "Gasteiz"}, {21, "Araba"}};
    for (const auto& [i, t] : cajas)
        if (p.txt(i)->Text().trimmed().isEmpty()) p.txt(i)->Text(QString::fromUtf8(t));
    p.cmd(0)->click();
    return p.result();
}

inline int acto(QDialog& d) {
    auto& a = como<F_IDENTIFICACION>(d);
    a.chk(5)->setChecked(true);
    a.txt(1)->Text("L-99");
    a.cmd(0)->click();
    return a.result();
}

inline Guion texto(const QString& t) {
    return [t](QDialog& d) {
        auto& v = como<F_ALEG_DOCU>(d);
        v.txtMemo(0)->setPlainText(t);
        v.cmd(0)->click();
        return v.result();
    };
}

inline Guion impresora(const QString& lugar, const QString& fecha, const QString& copias, const QString& nombre) {
    return [=](QDialog& d) {
        auto& v = como<adicional::F_IMPRESORA>(d);
        v.txt(0)->setText(lugar);
        v.txt(3)->setText(fecha);
        v.txt(1)->setText(copias);
        v.cboImpresoras()->setCurrentIndex(v.cboImpresoras()->findText(nombre));
        v.Cmd(0)->click();
        return v.result();
    };
}

// Chooses the stored writ numbered `secuencia` in the writ list.
inline Guion lista(int secuencia) {
    return [secuencia](QDialog& d) {
        auto& l = como<adicional::F_LISTA>(d);
        const auto filas = l.Controlador().Datos();
        for (qint32 i = 1; i <= filas->Count(); ++i)
            if (filas->collection(i)->Item("SECUENCIA").toInt() == secuencia)
                l.Controlador().SeleccionarFilaGrid(*l.grdLista(), i);
        l.cmd(2)->click();
        return l.result();
    };
}

// Clicks a main window's button with the scripts of the windows it opens.
inline void pulsar(ui::ScriptedHandler& h, F_ESCRITO& v, int boton, std::initializer_list<Guion> ventanas = {}) {
    for (const auto& g : ventanas) h.answerDialog(g);
    v.cmd(boton)->click();
}

}  // namespace guion
