/*
 * Keeps a yes/no answer in two radio buttons and translates between their marks and the texts "S",
 * "N" and empty.
 */
#include "libs/screens/ctlSiNo.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>

ctlSiNo::ctlSiNo(QWidget* parent)
    : QWidget(parent), m_si(new QRadioButton(QStringLiteral("Sí"), this)), m_no(new QRadioButton(QStringLiteral("No"), this)) {
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addWidget(m_si);
    fila->addWidget(m_no);
    fila->addStretch();
    // The group makes the two buttons exclude each other, and the Text setter reaches it through
    // m_si.
    auto* grupo = new QButtonGroup(this);
    grupo->addButton(m_si);
    grupo->addButton(m_no);
}

QString ctlSiNo::Text() const {
    if (m_si->isChecked()) return QStringLiteral("S");
    if (m_no->isChecked()) return QStringLiteral("N");
    return QString();
}

void ctlSiNo::Text(const QString& valor) {
    // Normalised first, so " s " marks yes; "X" matches neither test and clears both.
    const QString v = valor.trimmed().toUpper();
    auto* grupo = m_si->group();
    // An exclusive group never lets go of its last mark; "neither" needs it off.
    grupo->setExclusive(false);
    m_si->setChecked(v == u"S");
    m_no->setChecked(v == u"N");
    grupo->setExclusive(true);
}

// The buttons cover part of the field, so they carry the tip too.
void ctlSiNo::strToolTipText(const QString& valor) {
    setToolTip(valor);
    m_si->setToolTip(valor);
    m_no->setToolTip(valor);
}
