/*
 * Builds the print file of a document page by page. booIniciarDOC opens the file, and an XML
 * writer when a name is given, and starts the first page; booCargarPreimpreso and booImprimirValor
 * then fill the page held in m_pagina and raise m_conContenido. NuevaPagina and FinDocumento hand
 * that page to booGuardarPagina, which writes it only when the flag is up and lowers it
 * afterwards. FinDocumento has to come before Cerrar, which deletes the folder without storing a
 * pending page.
 */
#include "libs/print/core/F_PROCESADOR_DOC.h"

#include "common/BFG_FIC.h"
#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/ClsProcesadorImpresion.h"
#include "libs/print/core/IFicFC_XML.h"
#include "platform/dao/database.h"
#include "libs/print/core/VersionLibreria.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/vb/format.h"

#include <QDateTime>

namespace {

// Gives False in every case, so that a caller can report the error and leave in one statement.
bool errorPaginacion(const char* texto, const char* titulo) {
    ui::msgBox(QString::fromUtf8(texto), ui::Icon::Information, ui::Buttons::OK, QString::fromLatin1(titulo));
    return false;
}

}  // namespace

F_PROCESADOR_DOC::F_PROCESADOR_DOC() = default;
F_PROCESADOR_DOC::~F_PROCESADOR_DOC() = default;

QString F_PROCESADOR_DOC::strFicheroDOC() const {
    if (!m_procesador) return QString();
    return BFG_FIC::strComponerRuta(m_carpeta, m_procesador->strCodigoAplicacion() + QStringLiteral(".TXT"));
}

bool F_PROCESADOR_DOC::booIniciarDOC(const QString& carpeta, const QString& tipoEjemplar, const QString& referencia,
                                     qint32, ClsProcesadorImpresion& procesador, const QString& ficheroXML,
                                     const vb::CollectionPtr& valores) {
    // The page state starts afresh, but m_contadorImagenes is left alone: picture copies go on
    // from the last number used.
    m_paginasIniciadas = 0;
    m_pagina = nullptr;
    m_conContenido = false;
    if (!BFG_FIC::booExisteCarpeta(carpeta)) {
        ui::msgBox(QStringLiteral("No se encuentra la carpeta '") + carpeta + QStringLiteral("'."));
        return false;
    }
    const bool iniciado = ui::trapErrors(QStringLiteral("IniciarDOC"), false, [&] {
        // Both are set before strFicheroDOC is called below, since it builds the path from them
        // and gives an empty one without a processor. The processor is not owned and has to
        // outlive its use here.
        m_carpeta = carpeta;
        m_procesador = &procesador;
        // Read once, so that FECHA and HORA belong to the same instant even around midnight.
        const QDateTime ahora = QDateTime::currentDateTime();
        m_doc = B_FUN_IMAGEN::colNuevoRegistroDOC();
        const auto poner = [&](const char* nombre, const QString& valor) {
            B_FUN_IMAGEN::strPropiedadObjeto(m_doc, QString::fromLatin1(nombre), valor);
        };
        poner("CODIGO_APLICACION", procesador.strCodigoAplicacion());
        poner("VERSION_APLICACION", procesador.strVersionAplicacion());
        poner("VERSION_LIBRERIA", VersionLibreria::strTexto());
        poner("TIPO_EJEMPLAR", tipoEjemplar);
        poner("REFERENCIA", referencia);
        poner("FECHA", vb::Format(ahora.date(), QStringLiteral("dd/mm/yyyy")));
        // Minutes are nn in this VB style of format; mm is the month, as in the date above.
        poner("HORA", vb::Format(ahora, QStringLiteral("hh:nn:ss")));
        return B_FUN_IMAGEN::booIniciarFicheroDOC(m_fichero, strFicheroDOC(), m_doc);
    });
    if (!iniciado) return false;
    // An empty name means no XML file, and m_xml is then not created here. A failure returns
    // before NuevaPagina, so no page is started.
    if (!ficheroXML.isEmpty()) {
        const bool creado = ui::trapErrors(QStringLiteral("IniciarDOC"), false, [&] {
            m_xml = procesador.objNuevoFicFC_XML();
            // The writer is made by the data-formats library, which the host links in.
            if (!m_xml) throw vb::Error(429, QStringLiteral("No se puede crear el generador del fichero XML."));
            m_xml->strBD(procesador.dtbDefiniciones() ? procesador.dtbDefiniciones()->Name() : QString());
            return m_xml->booCrear(ficheroXML, valores);
        });
        if (!creado) return false;
    }
    NuevaPagina();
    return true;
}

void F_PROCESADOR_DOC::NuevaPagina() {
    ui::trapErrorsVoid(QStringLiteral("NuevaPagina"), [&] {
        // A page already started and still empty is kept, so repeated calls add no blank pages.
        // The count lets the first call after booIniciarDOC through: there is no content then
        // either, but m_paginasIniciadas is 0 and a page record has to be made.
        if (!m_conContenido && m_paginasIniciadas > 0) return;
        // The finished page has to be stored before m_pagina is replaced below.
        booGuardarPagina();
        ++m_paginasIniciadas;
        m_pagina = B_FUN_IMAGEN::colNuevaPagina();
    });
}

void F_PROCESADOR_DOC::FinDocumento() {
    // The page goes first because storing it uses both the print file and the XML writer. Each
    // step has its own try, so a page that cannot be stored still lets both be closed, and nothing
    // thrown reaches the caller.
    try {
        booGuardarPagina();
    } catch (...) {
    }
    try {
        m_fichero.cerrar();
    } catch (...) {
    }
    try {
        if (m_xml) m_xml->booCerrar();
    } catch (...) {
    }
}

bool F_PROCESADOR_DOC::booCargarPreimpreso(const QString& preimpreso, const QString& numHoja,
                                           const QString& descripcion, const QString& orientacion,
                                           const QString& especial, const QString& codigoPagina,
                                           const QString& idPagFtoComun) {
    m_conContenido = true;
    if (!m_pagina) return errorPaginacion("Error de Paginación", "booCargarPreimpreso");
    return ui::trapErrors(QStringLiteral("booCargarPreimpreso"), false, [&] {
        const auto poner = [&](const char* nombre, const QString& valor) {
            B_FUN_IMAGEN::strPropiedadPagina(m_pagina, QString::fromLatin1(nombre), valor);
        };
        poner("COD_PAGINA", BFG_FIC::strExtraerNombreSinExtension(preimpreso));
        poner("PREIMPRESO_WMF", preimpreso);
        poner("DESCRIPCION", descripcion);
        poner("NUM_HOJA", numHoja);
        // Taken from the processor as it stands at this moment, so its group and content have to
        // be set before the call.
        poner("GRUPO", m_procesador ? m_procesador->strGrupo : QString());
        poner("ID_CONTENIDO", m_procesador ? m_procesador->strIDContenido : QString());
        poner("ORIENTACION", orientacion);
        poner("ESPECIAL", especial);
        poner("IDENTIFICATIVO", codigoPagina);
        poner("ID_PAG_FTO_COMUN", idPagFtoComun);
        return true;
    });
}

bool F_PROCESADOR_DOC::booImprimirValor(qint32 x, qint32 y, const QString& valor, const QString& tipo,
                                        const QString& partidaContador, qint32 partidaSecuencia, bool,
                                        qint32 partidaNumero, const QString& partidaTipo,
                                        const QString& listaMarca, const QString& listaId,
                                        const QString& listaTipo, const QString& listaFtoComun, bool,
                                        qint32 paginaDesglose, const QString& tag) {
    m_conContenido = true;
    // An empty type counts as TXT. Only BMP, in capitals, changes the value, which becomes the
    // path of the copy.
    const QString t = tipo.isEmpty() ? QStringLiteral("TXT") : tipo;
    if (!m_pagina) return errorPaginacion("Error de paginación", "booImprimirValor");
    return ui::trapErrors(QStringLiteral("booImprimirValor"), false, [&] {
        QString v = valor;
        if (t == QLatin1String("BMP")) {
            v = strCrearImagenTemporal(valor);
            // A picture that could not be copied is not recorded, so the page gets no field with
            // an empty path.
            if (v.isEmpty()) return false;
        }
        // The number goes before the sequence here, and as text, the reverse of this method's own
        // parameters. The two unnamed flags have no effect.
        B_FUN_IMAGEN::AgregarCampo(m_pagina, x, y, v, t, partidaContador, QString::number(partidaNumero),
                                   partidaSecuencia, partidaTipo, listaMarca, listaId, listaTipo, listaFtoComun,
                                   false, paginaDesglose, tag);
        return true;
    });
}

QString F_PROCESADOR_DOC::strCrearImagenTemporal(const QString& ruta) {
    return ui::trapErrors(QStringLiteral("strCrearImagenTemporal"), QString(), [&] {
        const QString extension = BFG_FIC::strExtraerExtension(ruta);
        const QString nombre = BFG_FIC::strExtraerNombreSinExtension(ruta);
        // The number keeps apart pictures of the same name from different folders. As third
        // picture, logo.bmp becomes T0000003_logo.bmp, while VOVBMP5.bmp becomes
        // VOVBMP5_T0000003.bmp and so keeps its prefix in front. A copy that fails still uses up
        // its number.
        const QString n = QStringLiteral("%1").arg(++m_contadorImagenes, 7, 10, QLatin1Char('0'));
        const QString copia = nombre.startsWith(QLatin1String("VOVBMP"))
                                  ? nombre + QStringLiteral("_T") + n + u'.' + extension
                                  : u'T' + n + u'_' + nombre + u'.' + extension;
        const QString destino = BFG_FIC::strComponerRuta(m_carpeta, copia);
        return BFG_FIC::booCopiarFicheroTrabajo(ruta, destino) ? destino : QString();
    });
}

bool F_PROCESADOR_DOC::booGuardarPagina() {
    // Nothing gathered is a success, which lets NuevaPagina and FinDocumento call this without
    // checking first.
    if (!m_conContenido) return true;
    if (!m_pagina) return errorPaginacion("Error de paginación", "booGuardarPagina");
    const bool escrita = ui::trapErrors(QStringLiteral("booGuardarPagina"), false, [&] {
        return B_FUN_IMAGEN::booAgregarPagina(m_fichero, m_pagina, m_xml.get(), m_procesador);
    });
    // Lowered whether or not the page was written, so a later call does not write the same page
    // twice.
    m_conContenido = false;
    return escrita;
}

void F_PROCESADOR_DOC::Cerrar() {
    try {
        // The print file lies in the folder about to be deleted, and Windows normally refuses to
        // delete an open file. Closing it again after FinDocumento does nothing.
        m_fichero.cerrar();
    } catch (...) {
    }
    try {
        BFG_FIC::VaciarCarpeta(m_carpeta);
        BFG_FIC::BorrarCarpeta(m_carpeta);
    } catch (...) {
    }
}
