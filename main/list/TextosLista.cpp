/*
 * Holds the list's texts in two languages and finds them by number. The constant array keeps both
 * languages side by side; tabla spreads them into one hash, and strTexto reads that hash. A new
 * text needs one line in the array, with a number whose value plus 100 is also free.
 */
#include "main/list/TextosLista.h"

#include "platform/vb/error.h"

#include <QHash>

namespace {

struct Texto {
    int id;
    const char* castellano;
    const char* euskera;
};

// clang-format off
constexpr Texto kTextos[] = {
    {101, "Núm. Registros:", "Erregistro kop.:"},
    {102, "Buscar P&rimero", "Bilatu &Lehenengoa"},
    {103, "Buscar &Siguiente", "Bilatu &Hurrengoa"},
    {104, "&Cerrar", "&Itxi"},
    {105, "Buscar", "Bilatu"},
    {106, "Buscar en", "Non bilatu"},
    {107, "Coincidir", "Bat egin"},
    {108, "&Aceptar", "&Onartu"},
    {109, "&Cancelar", "&Utzi"},
    {110, "Ordenar por ...", "Ordenatu honela ..."},
    {111, "Campos Disponibles", "Baliagarri dauden eremuak"},
    {112, "Campos por los que se ordenará la lista", "Zerrendan hurrenkeran jartzeko erabiliko diren eremuak"},
    {113, "Nombre", "Izena"},
    {114, "Ascendente", "Behetik gora"},
    {115, "Descendente", "Goitik behera"},
    {116, "Hacer coincidir todo el campo", "Eremu guztia berdina izan behar da"},
    {117, "Comienzo del campo", "Eremuaren hasiera"},
    {118, "Cualquier parte del campo", "Eremuaren edozein zati"},
    {119, "Va a imprimir los datos. ¿Está Vd. seguro?", "Datuak inprimatuko dituzu. Ziur al zaude?"},
    {120, "Fecha", "Data"},
    {121, "Hora", "Ordua"},
    {122, "Modelo", "Eredua"},
    {123, "No hay ninguna impresora instalada.", "Ez dago inprimagailurik instalatuta."},
    {124, "No se ha podido leer la lista.", "Ezin izan da zerrenda irakurri."},
    {125, "Leer la lista de nuevo", "Irakurri zerrenda berriro"},
};
// clang-format on

QHash<int, QString> tabla() {
    QHash<int, QString> t;
    for (const Texto& texto : kTextos) {
        // One entry fills two numbers: 104 gives "&Cerrar" and 204 gives "&Itxi". The literals are
        // read as UTF-8, which their accented letters need.
        t.insert(texto.id, QString::fromUtf8(texto.castellano));
        t.insert(texto.id + 100, QString::fromUtf8(texto.euskera));
    }
    return t;
}

}  // namespace

QString TextosLista::strTexto(int identificador) {
    // Built on the first call and kept for the rest of the run; later calls are lookups alone.
    static const QHash<int, QString> t = tabla();
    const auto it = t.constFind(identificador);
    // Numbers between the two ranges, such as 150, end here as well as those outside them.
    if (it == t.cend()) throw vb::Error(326, QStringLiteral("No se encontró el recurso con el identificador especificado"));
    return *it;
}
