#pragma once

#include "platform/vb/collection.h"

#include <QDate>
#include <QString>
#include <functional>

class QWidget;
class clsInterfazAlmacDAO36;

// The lists a writ's header chooses from, kept in memory for one session: the
// models with their fiscal years, the periods of each model and year, the tax
// concepts (each of one model) and the body the writs are addressed to. It
// fills the combo boxes `cbo` 0 (concepts), 1 (years) and 2 (periods) of the
// header and act windows. One per writ class, loaded once by the session.
class clsGestorPeriodos {
public:
    clsGestorPeriodos();

    // Reads the models, years, concepts and the body from the main program's
    // read database, and the period texts (in `p_strIdioma`) from the
    // component's definitions database.
    void Inicializar(clsInterfazAlmacDAO36& p_objInterfazBaseDatos, clsInterfazAlmacDAO36& p_objBDDefiniciones,
                     const QString& p_strIdioma);
    // The concept whose Spanish or Basque text is `p_strConceptoOrigen`, in
    // the language asked; "" when none is.
    QString strDescripcionConcepto(const QString& p_strConceptoOrigen, const QString& p_strIdioma);
    QString strDescripcionOrgano(const QString& p_strIdioma);
    // The model of the concept at a 0-based position of the concept list.
    QString strObtenerModeloporIndice(qint32 p_lngIndex);

    // The combos report each selection they make (currentIndexChanged), as a
    // user's selection, so that the window's cascade runs.
    void CargarListaEjercicios(QWidget* p_Form, const QString& p_strEjercicio, const QString& p_strModelo);
    void CargarListaPeriodos(QWidget* p_Form, const QString& p_strPeriodo, const QString& p_strModelo,
                             const QString& p_strEjercicio);
    void CargarListaConceptos(QWidget* p_Form, const QString& p_strModelo, const QString& p_strIdioma);
    void MostrarValoresCombo(QWidget* p_Form, const QString& p_strModelo, const QString& p_strEjercicio,
                             const QString& p_strPeriodo, bool p_booSinEjercicioyPeriodo);
    // The digits of the trimmed text, in order; the text is left trimmed.
    QString strObtenerModelo(QString& p_strTexto);

    // Today's date, which chooses the year when no stored year is given.
    void Hoy(std::function<QDate()> p_hoy) { m_hoy = std::move(p_hoy); }

private:
    void CargarModelos(clsInterfazAlmacDAO36& programa, clsInterfazAlmacDAO36& definiciones, const QString& idioma);
    void CargarPeriodos(clsInterfazAlmacDAO36& programa, clsInterfazAlmacDAO36& definiciones,
                        const QString& modelo, const QString& ejercicio, const vb::CollectionPtr& periodos,
                        const QString& idioma);
    void CargarConceptos(clsInterfazAlmacDAO36& programa);
    void CargarOrgano(clsInterfazAlmacDAO36& programa);

    vb::CollectionPtr colEjercicios;
    vb::CollectionPtr colPeriodos;
    vb::CollectionPtr colConceptos;
    QString strOrganoCas;
    QString strOrganoEus;
    std::function<QDate()> m_hoy;
};
