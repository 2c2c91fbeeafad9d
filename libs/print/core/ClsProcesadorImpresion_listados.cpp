/*
 * Prints lists spread over several sheets and answers questions about the loaded pages. All of it
 * reads the page collections, so a definition must be loaded first; pages are found by code, by
 * position or by their flag for the start of a declaration.
 */
#include "libs/print/core/ClsProcesadorImpresion.h"

#include "libs/print/core/B_Impresion.h"
#include "libs/print/core/clsPaginaImpresion.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

void ClsProcesadorImpresion::MAC_ImprimirListado(const vb::CollectionPtr& p_Datos,
                                                 const vb::CollectionPtr& p_DatosLista, const QString& p_strPagina,
                                                 qint32 p_lngMax, const QString& p_strTitulo, qint32 p_lngSalto) {
    const QString titulo = QStringLiteral("Imprimir Documento");
    const QString guardado = strTituloAplicacion();
    strTituloAplicacion(p_strTitulo);
    // An unknown code may raise an error in Item; the trap turns it into a null page, which leads
    // to the message below.
    const auto pagina = ui::trapErrors(titulo, PaginaImpresionPtr(), [&] {
        return m_paginas->Item(p_strPagina).value<PaginaImpresionPtr>();
    });
    if (!pagina) {
        ui::msgBox(QStringLiteral("No se encuentra la página cuyo código es '") + p_strPagina + u'\'',
                   ui::Icon::Information, ui::Buttons::OK, QString());
    } else {
        ui::trapErrorsVoid(titulo, [&] {
            // Visual Basic's division by zero error, raised by hand because a C++ division by zero
            // cannot be caught; negative limits are refused along with it.
            if (p_lngMax < 1) throw vb::Error::standard(11);
            const qint64 filas = p_DatosLista ? p_DatosLista->Count() : 0;
            // Division rounded up: 25 rows at 10 a sheet give 2 + 1 = 3 sheets, and 20 rows give
            // 2. An empty or null list gives 0, and nothing is printed.
            const qint64 hojas = filas / p_lngMax + (filas % p_lngMax ? 1 : 0);
            // More sheets than a 16-bit integer holds raise Visual Basic's overflow error before
            // the first one is drawn.
            if (hojas > 32767) throw vb::Error::standard(6);
            for (qint64 hoja = 0; hoja < hojas; ++hoja) {
                pagina->ImprimirListado(*this, p_Datos, p_DatosLista, p_lngMax, p_lngSalto);
                B_Impresion::ImprimirNuevaPagina(*this);
            }
        });
    }
    // Reached after a failure too, since the lookup and the printing are both trapped above.
    strTituloAplicacion(guardado);
}

bool ClsProcesadorImpresion::booEsPaginaAnexo(const QString& p_strCodigo) const {
    try {
        // The code is trimmed and put in capitals before the search, so " a1 " finds a page filed
        // as A1. With no collection the answer is false.
        return m_paginasAnexo && m_paginasAnexo->Exists(p_strCodigo.trimmed().toUpper());
    } catch (...) {
        return false;
    }
}

QString ClsProcesadorImpresion::strPaginaInicioDeclaracion() const {
    int cuenta = 0;
    QString codigo;
    if (m_paginasNormales) {
        for (const QVariant& item : *m_paginasNormales) {
            const auto pagina = item.value<PaginaImpresionPtr>();
            // The search does not stop at the first flagged page, because a second one is an error
            // with its own message. Only a count of exactly one returns a code; annex pages are
            // not looked at.
            if (!pagina->booInicioDeclaracion) continue;
            ++cuenta;
            codigo = pagina->strCodigo;
        }
    }
    if (cuenta == 1) return codigo;
    ui::msgBox(cuenta == 0 ? QStringLiteral("Error Crítico: No se ha definido la pagina de inicio de declaración")
                           : QStringLiteral("Error Crítico: Ha definido más de una página de inicio de declaración, "
                                            "consulte el campo 'INICIO_DECLARACION' de la tabla de páginas de la base "
                                            "de datos de lectura."),
               ui::Icon::Critical, ui::Buttons::OK, QString());
    return QString();
}

QString ClsProcesadorImpresion::strPaginaGrid(qint16 p_intPagina) const {
    return ui::trapErrors(QStringLiteral("Grid Página"), QString(), [&] {
        // The number is a position in the collection, not a page code, so it follows the order in
        // which the pages were loaded.
        return m_paginas->Item(qsizetype(p_intPagina)).value<PaginaImpresionPtr>()->strPropiedadesGrid();
    });
}

QString ClsProcesadorImpresion::strCamposGrid(ClsProcesadorImpresion& p_objPi, const QString& p_strPagina,
                                              qint32 p_lngNumCampo) const {
    return ui::trapErrors(QStringLiteral("Grid Campos"), QString(), [&] {
        return m_paginas->Item(p_strPagina).value<PaginaImpresionPtr>()->strPropiedadesCampos(p_objPi, p_lngNumCampo);
    });
}
