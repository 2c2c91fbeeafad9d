// The print button: the whole list printed as a fixed-pitch listing with a
// title block and totals, or written to a text file.
#include "main/list/ctrlLista.h"

#include "main/list/TextosLista.h"
#include "main/list/basLista.h"
#include "platform/print/printers.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/currency.h"
#include "platform/vb/error.h"
#include "platform/vb/format.h"
#include "platform/vb/regional.h"
#include "platform/vb/strings.h"
#include "platform/vb/variant.h"

#include <QCoreApplication>
#include <QFile>

namespace {

QString lugar(const char* procedimiento) {
    return QStringLiteral("en ctrlLista.") + QLatin1String(procedimiento) + u'.';
}

// Null and unset values become an empty text before CStr can see them, so a cell without a value
// prints as blanks.
QString texto(const QVariant& v) { return vb::IsNull(v) || !v.isValid() ? QString() : vb::CStr(v); }

// A failing step of the listings: its description alone, titled "Imprimir ListView".
template <typename F>
bool pasoListado(F&& f) {
    // Each caller wraps one small step, so an error in one cell or one row is shown to the user
    // and the listing goes on with the next. Callers that must stop look at the result.
    try {
        f();
        return true;
    } catch (...) {
        ui::reportCurrentException(QStringLiteral("Imprimir ListView"));
        return false;
    }
}

// Both pad with spaces up to n and never cut: "abc" to 5 gives "abc  " here and "  abc" below,
// while a text of 5 or more comes back whole.
QString aIzquierda(const QString& t, int n) { return t.size() >= n ? t : t + QString(n - t.size(), u' '); }
QString aDerecha(const QString& t, int n) { return t.size() >= n ? t : QString(n - t.size(), u' ') + t; }

}  // namespace

// A value as the listings show it: amounts and percentages formatted, a
// yyyymmdd number in a date column as dd/mm/yyyy; labels pass unchanged.
QString ctrlLista::strFormatoValor(const clsControlLista& c, const QString& t) const {
    // Looks the column's kind up on each call. A loop over many rows should find it once and use
    // the overload below, as ImprimirAFichero does.
    return strFormatoValor(c, t, booTipo(c.strOrigenDato()));
}

QString ctrlLista::strFormatoValor(const clsControlLista& c, const QString& t, quint8 tipo) const {
    switch (tipo) {
    case 3: {
        // Read once for every amount of every listing; a text that is not a
        // number comes back from it as it is.
        static const vb::FormatPattern importe(QStringLiteral("##,##0.00"));
        return importe(t);
    }
    case 4: {
        // Column labels pass through here as well as values; a text that is not a number comes
        // back untouched.
        if (!vb::IsNumeric(QVariant(t))) return t;
        // The last character of strTipoDato is the number of decimals: a "3" there makes the
        // pattern "##,##0.000". If it is no digit the call throws, so callers run it inside
        // pasoListado.
        const QString decimales = vb::Right(c.strTipoDato(), 1);
        if (!vb::IsNumeric(QVariant(decimales))) throw vb::Error::standard(vb::err::TypeMismatch);
        return vb::Format(QVariant(t), QStringLiteral("##,##0.") + QString(qsizetype(vb::Val(decimales)), u'0'));
    }
    // Dates also come back as they are; ImprimirAFichero reorders those of kind 2 itself.
    default:
        return t;
    }
}

void ctrlLista::cmdImprimirLista_Click() {
    const QString donde = lugar("cmdImprimirLista_Click");
    // Emitted before anything is read, so the window can still cancel through booCancelarImpresion
    // or change the file name and titles for this print.
    basLista::booPaso(donde, [&] { emit BeforePrint(); });
    // The body is a lambda called at once, so that each early return still reaches the line that
    // clears booCancelarImpresion. A plain return from the method would leave a cancellation
    // standing for the next print.
    [&] {
        if (!m_rsLista || booCancelarImpresion) return;
        if (booVacio(strFicheroImpresion)) {
            // With no printer the listing could go nowhere: the user is told so.
            if (m_destinoImpresion.kind == print::Target::Kind::Printer && !print::printers::any()) {
                ui::msgBox(TextosLista::strTexto(123 + m_baseTextos), ui::Icon::Information, ui::Buttons::OK,
                           m_tituloImpresion);
                return;
            }
            QCoreApplication::processEvents();
            if (ui::msgBox(TextosLista::strTexto(119 + m_baseTextos), ui::Icon::None, ui::Buttons::YesNo,
                           m_tituloImpresion) == ui::Answer::No)
                return;
        }
        vb::CollectionPtr filas;
        // If this step fails, filas stays null. Both listing methods accept that and print no
        // rows.
        basLista::booPaso(donde, [&] { filas = colObtenerRegistros(m_rsLista.get(), -1); });
        // The job carries the title where the original changed the application's.
        QString trabajo = QCoreApplication::applicationName();
        // The job takes the first text that is not empty: title, then subtitle, then the
        // application's name.
        if (!booVacio(m_tituloImpresion)) trabajo = m_tituloImpresion;
        else if (!booVacio(m_subTituloImpresion)) trabajo = m_subTituloImpresion;
        // ImprimirListView reads this member for the job name, so it must be set before the call.
        m_trabajoImpresion = trabajo;
        if (booVacio(strFicheroImpresion)) {
            basLista::booPaso(donde, [&] {
                ImprimirListView(m_tituloImpresion, m_subTituloImpresion, m_tituloModelo, filas, m_definicion,
                                 m_tipoImpresion == 0, m_tamanoFuente, m_totalesImpresion);
            });
        } else {
            // The name is made once, so the message below names the very file that was written.
            const QString fichero = strNombreFicheroFechaHora(strFicheroImpresion);
            // Stays false if the step fails before it has a result, and then no message says the
            // file was written.
            bool escrito = false;
            basLista::booPaso(donde, [&] {
                escrito = ImprimirAFichero(m_tituloImpresion, m_subTituloImpresion, filas, m_definicion, fichero, false);
            });
            if (escrito)
                ui::msgBox(strMensajeFicImpresion + u' ' + fichero, ui::Icon::Information, ui::Buttons::OK, trabajo);
        }
    }();
    booCancelarImpresion = false;
}

// Works in two passes. The first lets the window adjust each row, widens the columns and adds the
// totals; the second prints. Nothing can be printed sooner, because the last row may still widen a
// column and so change the heading and the separators.
void ctrlLista::ImprimirListView(const QString& titulo, const QString& subtitulo, const QString& modelo,
                                 const vb::CollectionPtr& filas, const vb::CollectionPtr& definicion, bool apaisado,
                                 qint32 tamano, const vb::CollectionPtr& totales) {
    print::Surface impresora(m_destinoImpresion);
    impresora.setJobName(m_trabajoImpresion);
    PunteroEspera(true);
    pasoListado([&] { impresora.setOrientation(apaisado ? print::Orientation::Landscape : print::Orientation::Portrait); });
    QList<clsControlListaPtr> columnas;
    if (definicion)
        for (const QVariant& v : *definicion) columnas << v.value<clsControlListaPtr>();
    const qsizetype n = columnas.size();
    // Each width starts at the column's intMaxLong and only grows: a column of 10 holding a text
    // of 14 becomes 14 wide.
    QList<qint32> ancho(n);
    QList<vb::Currency> total(n);
    for (qsizetype k = 0; k < n; ++k) ancho[k] = columnas[k]->intMaxLong();

    QString marca;
    QList<vb::CollectionPtr> datos;
    if (filas) {
        for (const QVariant& v : *filas) {
            vb::CollectionPtr fila = v.value<vb::CollectionPtr>();
            // The window sees the row before it is measured. A row that is null afterwards is left
            // out of the listing and gets no number. marca is declared outside the loop, so it is
            // not cleared between rows.
            pasoListado([&] { emit BeforeShow(fila, marca); });
            if (!fila) continue;
            pasoListado([&] {
                // The mark becomes item 1 and moves the values up by one: column k, counted from
                // 0, is then item k + 2. An empty row has no item 1 to insert before, so the mark
                // is simply added.
                if (fila->Count() > 0) fila->AddBefore(marca, QString(), 1);
                else fila->Add(marca);
            });
            for (qsizetype k = 0; k < n; ++k) {
                pasoListado([&] {
                    // A row with fewer values than columns gives empty cells: column 0 needs a
                    // Count of at least 2, one for the mark and one for the value.
                    const QString bruto = fila->Count() > k + 1 ? texto(fila->Item(k + 2)) : QString();
                    if (bruto.size() > ancho[k]) ancho[k] = qint32(bruto.size());
                    if (!totales) return;
                    for (const QVariant& nombre : *totales) {
                        // Totals are asked for by the column's strOrigenDato, compared without
                        // regard to case or outer spaces. A name listed twice adds the column
                        // twice.
                        if (vb::UCase(vb::Trim(nombre.toString())) != vb::UCase(vb::Trim(columnas[k]->strOrigenDato())))
                            continue;
                        // Each amount is rounded to two decimals before it is added, so the total
                        // agrees with amounts shown that way: 10.126 counts as 10.13. Empty cells
                        // are skipped.
                        if (!booVacio(bruto))
                            total[k] = total[k] + vb::CCur(QVariant(vb::Format(QVariant(bruto), QStringLiteral("##,##0.00"))));
                    }
                });
            }
            datos << fila;
        }
    }

    // Makes the heading when fila is null and a row otherwise, so both share the same widths and
    // hidden columns. It reads ancho by reference and must not be called before the first pass has
    // ended.
    auto cuerpo = [&](const vb::CollectionPtr& fila) {
        QString c = fila ? basLista::strAjustar(texto(fila->Item(1)), 31, 0, 1) : QString();
        for (qsizetype k = 0; k < n; ++k) {
            // A column with no width is hidden. The heading, the rows and the totals all skip it
            // by this same test, which keeps them aligned.
            if (columnas[k]->lngAncho() <= 0) continue;
            QString t;
            pasoListado([&] {
                // If the formatting below throws, t still holds the plain text, and that is what
                // gets printed.
                t = fila ? (fila->Count() > k + 1 ? texto(fila->Item(k + 2)) : QString()) : columnas[k]->strEtiqueta();
                t = strFormatoValor(*columnas[k], t);
            });
            c += u' ' + basLista::strAjustar(t, 31, qint16(lngAlinearColumna(columnas[k]->strAlineacion())), ancho[k]);
        }
        return c;
    };

    const QString cabecera = cuerpo(nullptr);
    // Ten dashes more than the heading: five cover its indent and five stand out on the right. A
    // heading of 60 gives 70.
    const QString separador(cabecera.size() + 10, u'-');
    basLista::ImprimirCadena(true, separador, tamano, impresora);
    // Without a title the whole block is left out, with its date, time, model and subtitle.
    if (!titulo.isEmpty()) {
        ImprimirTitulo(impresora, titulo, subtitulo, modelo, true, separador, tamano);
        basLista::ImprimirCadena(true, QString(), tamano, impresora);
        basLista::ImprimirCadena(true, separador, tamano, impresora);
    }
    // The five spaces stand where the rows have their four-digit number and its point.
    basLista::ImprimirCadena(true, QString(5, u' ') + cabecera, tamano, impresora);
    basLista::ImprimirCadena(true, separador, tamano, impresora);
    basLista::ImprimirCadena(true, QString(), tamano, impresora);
    // Counts the rows kept in datos, so the numbers have no gaps where the window removed a row.
    qint32 i = 0;
    for (const vb::CollectionPtr& fila : datos) {
        // A number wider than four digits is printed whole.
        const QString numero = QString::number(++i);
        basLista::ImprimirCadena(false, basLista::strAjustar(numero, 31, 1, qMax<qint32>(4, qint32(numero.size()))) + u'.' + cuerpo(fila),
                                 tamano, impresora);
    }
    if (!datos.isEmpty() && totales && totales->Count() > 0) {
        QString c;
        for (qsizetype k = 0; k < n; ++k) {
            if (columnas[k]->lngAncho() <= 0) continue;
            // A total of zero prints as blanks. This also covers the columns nobody asked to
            // total, which stay at zero but still take their width.
            const QString t = total[k] == vb::Currency() ? QString() : vb::Format(total[k], QStringLiteral("##,##0.00"));
            c += u' ' + basLista::strAjustar(t, 31, qint16(lngAlinearColumna(QStringLiteral("D"))), ancho[k]);
        }
        basLista::ImprimirCadena(true, QString(), tamano, impresora);
        basLista::ImprimirCadena(true, separador, tamano, impresora);
        basLista::ImprimirCadena(true, QString(5, u' ') + c, tamano, impresora);
        basLista::ImprimirCadena(true, separador, tamano, impresora);
    }
    // Run as a step so that a failure here is reported and the wait pointer is still taken away.
    pasoListado([&] { impresora.endDoc(); });
    PunteroEspera(false);
}

// Prints date, time and model one under another, with the title laid over the free left part of
// the time line. separador serves here only for its length, the width of the lines.
void ctrlLista::ImprimirTitulo(print::Surface& impresora, const QString& titulo, const QString& subtitulo,
                               const QString& modelo, bool negrita, const QString& separador, qint32 tamano) {
    basLista::booPaso(lugar("ImprimirTitulo"), [&] {
        const vb::RegionalSettings r = vb::regional();
        const QDateTime ahora = Ahora();
        const QString fecha = ahora.date().toString(r.shortDate);
        const QString hora = ahora.time().toString(r.longTime);
        // The values are padded to the date or the model, whichever is longer; a longer value is
        // not cut.
        int n = int(fecha.size());
        if (modelo.size() > n) n = int(vb::Trim(modelo).size());
        const qint32 s = qint32(separador.size());
        // Pads the label to six characters and the value to n, so the colons and the ends of the
        // values fall in the same columns, and then fits the whole to the line.
        auto linea = [&](int id, const QString& valor) {
            return basLista::strAjustar(aIzquierda(TextosLista::strTexto(id + m_baseTextos), 6) + QStringLiteral(": ") +
                                            aDerecha(valor, n),
                                        31, 1, s);
        };
        basLista::ImprimirCadena(negrita, linea(120, fecha), tamano, impresora);
        const QString lineaHora = linea(121, hora);
        const QString t = vb::UCase(vb::Trim(titulo));
        // The title replaces as many characters as it covers. With a line of 80 and a title of 20,
        // ten spaces and the title take the first 30 and the time line goes on from position 30,
        // so the length stays 80. A title of over 70 loses the indent.
        const QString lineaTitulo = t.size() + 10 <= s ? QString(10, u' ') + t + lineaHora.mid(t.size() + 10)
                                                       : t + lineaHora.mid(t.size());
        basLista::ImprimirCadena(negrita, lineaTitulo, tamano, impresora);
        basLista::ImprimirCadena(negrita, linea(122, modelo), tamano, impresora);
        if (!booVacio(subtitulo)) {
            QString u = basLista::strAjustar(vb::UCase(vb::Trim(subtitulo)), 31, 0, s);
            // The title's rule for the indent: on a line of 80, a subtitle of 70 characters gets
            // the ten spaces and one of 71 does not.
            if (vb::Trim(u).size() + 10 <= s) u = QString(10, u' ') + u;
            basLista::ImprimirCadena(negrita, u, tamano, impresora);
        }
    });
}

// Measures all the cells first and writes afterwards, like the printed listing, but with no mark,
// row numbers or totals and without emitting BeforeShow. The result is true only when the file was
// opened and all of it was flushed.
bool ctrlLista::ImprimirAFichero(const QString& p_strTitulo, const QString& p_strSubTitulo,
                                 const vb::CollectionPtr& p_Datos, const vb::CollectionPtr& p_colDefinicion,
                                 const QString& p_strFichero, bool p_booAppend) {
    PunteroEspera(true);
    QFile f(p_strFichero);
    // The exception thrown inside goes no farther than pasoListado, which shows it and returns
    // false. The method then gives up before any line is made.
    const bool abierto = pasoListado([&] {
        // A new listing is the user's alone; one written over keeps its mode.
        if (!f.open(p_booAppend ? QIODevice::Append : (QIODevice::WriteOnly | QIODevice::Truncate),
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw vb::Error(75, QStringLiteral("Error de acceso a la ruta o el archivo: ") + p_strFichero);
    });
    if (!abierto) {
        PunteroEspera(false);
        return false;
    }
    QList<clsControlListaPtr> columnas;
    if (p_colDefinicion)
        for (const QVariant& v : *p_colDefinicion) columnas << v.value<clsControlListaPtr>();
    const qsizetype n = columnas.size();
    QList<qint32> ancho(n);
    for (qsizetype k = 0; k < n; ++k) ancho[k] = columnas[k]->intMaxLong();
    // Each column's kind and alignment, looked up once for the whole listing.
    QList<quint8> tipos(n);
    QList<qint16> alineaciones(n);
    for (qsizetype k = 0; k < n; ++k) {
        tipos[k] = booTipo(columnas[k]->strOrigenDato());
        alineaciones[k] = qint16(lngAlinearColumna(columnas[k]->strAlineacion()));
    }
    // The texts of the cells, made once: the widths are measured on them and
    // the lines made from them. A cell whose text failed is made again there.
    QList<QString> textos;
    // Runs parallel to textos: row r, column k is at r * n + k in both. It tells an empty cell
    // from one that could not be read.
    QList<bool> leidos;
    // Stays empty when p_Datos is null; the file then gets one empty line and nothing else.
    QString separador;
    if (p_Datos) {
        textos.reserve(p_Datos->Count() * n);
        leidos.reserve(p_Datos->Count() * n);
        for (const QVariant& v : *p_Datos) {
            const vb::CollectionPtr fila = v.value<vb::CollectionPtr>();
            for (qsizetype k = 0; k < n; ++k) {
                QString bruto;
                const bool leido = pasoListado([&] {
                    // These rows carry no mark, so column k is item k + 1, one less than in
                    // ImprimirListView.
                    bruto = fila->Count() > k ? texto(fila->Item(k + 1)) : QString();
                    if (bruto.size() > ancho[k]) ancho[k] = qint32(bruto.size());
                });
                // Both lists grow even when the cell failed or its column is hidden. Skipping one
                // would shift every later cell under the wrong column.
                textos.append(bruto);
                leidos.append(leido);
            }
        }
        QString cabecera;
        for (qsizetype k = 0; k < n; ++k) {
            if (columnas[k]->lngAncho() <= 0) continue;
            pasoListado([&] {
                cabecera += u' ' + strFormatoValor(*columnas[k], basLista::strAjustar(columnas[k]->strEtiqueta(), 31, 2,
                                                                                      columnas[k]->intMaxLong()));
            });
        }
        separador = QString(cabecera.size() + 10, u'-');
        const vb::RegionalSettings r = vb::regional();
        const QDateTime ahora = Ahora();
        // Day, month and year keep this order whatever the regional settings say; only the
        // separators come from them. ImprimirTitulo, in contrast, uses the regional formats whole.
        const QString fecha = ahora.date().toString(QStringLiteral("dd") + r.dateSeparator + QStringLiteral("MM") +
                                                    r.dateSeparator + QStringLiteral("yyyy"));
        const QString hora = ahora.time().toString(QStringLiteral("HH") + r.timeSeparator + QStringLiteral("mm") +
                                                   r.timeSeparator + QStringLiteral("ss"));
        // Four empty lines set an appended listing apart from what the file already holds.
        if (p_booAppend)
            for (int i = 0; i < 4; ++i) basLista::ImprimirCadena(QString(), f);
        for (const QString& l : {separador, QString(),
                                 QStringLiteral("          Listatu/Listado             : ") + p_strTitulo,
                                 QStringLiteral("          Declarante/Aitortzailea     : ") + p_strSubTitulo,
                                 QStringLiteral("          Data eta Ordua/Fecha y Hora : ") + fecha + u' ' + hora,
                                 QString(), separador, cabecera, separador, QString()})
            basLista::ImprimirCadena(l, f);
        qsizetype celda = 0;
        for (const QVariant& v : *p_Datos) {
            const vb::CollectionPtr fila = v.value<vb::CollectionPtr>();
            QString cuerpo;
            cuerpo.reserve(cabecera.size());
            // celda advances in the loop's own header, so it also moves on when a hidden column is
            // skipped and stays in step with textos.
            for (qsizetype k = 0; k < n; ++k, ++celda) {
                if (columnas[k]->lngAncho() <= 0) continue;
                pasoListado([&] {
                    QString t = leidos[celda] ? textos[celda] : (fila->Count() > k ? texto(fila->Item(k + 1)) : QString());
                    // Turns 20240305 into 05/03/2024 by position. A text that already reads as a
                    // date, or that is not a number, is left alone.
                    if (tipos[k] == 2) {
                        if (!vb::IsDate(QVariant(t)) && vb::IsNumeric(QVariant(t)))
                            t = t.mid(6, 2) + u'/' + t.mid(4, 2) + u'/' + t.left(4);
                    } else {
                        t = strFormatoValor(*columnas[k], t, tipos[k]);
                    }
                    // The text is fitted before anything is added to the line, so a failure here
                    // does not leave a stray space in it.
                    const QString ajustado = basLista::strAjustar(t, 31, alineaciones[k], ancho[k]);
                    cuerpo += u' ';
                    cuerpo += ajustado;
                });
            }
            basLista::ImprimirCadena(cuerpo, f);
        }
    }
    basLista::ImprimirCadena(separador, f);
    // A listing that did not reach the disk is reported, not announced as written.
    const bool escrito = pasoListado([&] {
        // flush hands the buffered text to the system, so a full disk shows up here and not
        // unnoticed in close. error() also catches a write that failed earlier. It has to be asked
        // before the file is closed.
        if (!f.flush() || f.error() != QFileDevice::NoError)
            throw vb::Error(57, QStringLiteral("Error de E/S en el dispositivo: ") + p_strFichero);
    });
    // Reached whether or not the flush succeeded, so the file is closed and the pointer restored
    // in both cases.
    f.close();
    PunteroEspera(false);
    return escrito;
}
