#pragma once

#include <QDialog>

// The start notice: the emblem, and in both languages at once a title and two
// paragraphs. Shows the texts it is given and closes on its one button.
class F_ESCUDO : public QDialog {
public:
    explicit F_ESCUDO(QWidget* padre = nullptr);

    QString strTituloCas = QStringLiteral("Descripción Modelo - XXX");
    QString strMsgCas1 = QStringLiteral(
        "Este programa ha sido elaborado con la finalidad de facilitarle la confección de su declaración de .... - Modelo ....");
    QString strMsgCas2 = QStringLiteral(
        "Conviene señalar que en el supuesto de diferencias con la normativa vigente, en todo caso, prevalecerá ésta.");
    QString strTituloEus = QStringLiteral("Ereduaren Deskripzioa - XXX");
    QString strMsgEus1 = QStringLiteral("Programa hau, ... -ren aitorpena errazteko asmoz egina izan da.");
    QString strMsgEus2 = QStringLiteral("Oharra: Indarreko arautegiak besterik balio, lehentasuna emango zaio.");

    // Copies the members into the labels, as loading the window does.
    void Cargar();

protected:
    void showEvent(QShowEvent* e) override;
};
