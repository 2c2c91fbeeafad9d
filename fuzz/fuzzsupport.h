#pragma once

// What every fuzz target shares: a dialog layer that answers every box without
// keeping it, a private temporary folder for the files a reader needs, and the
// input as text in the encodings the readers meet.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzz {

// Installs, once, the handler that answers every box with its default button,
// cancels every input box and rejects every dialog; points the Windows,
// system and temporary folders at a private folder. Safe to call every run.
void iniciar();

// The private folder, and a path inside it.
QString carpeta();
QString ruta(const QString& nombre);

// Writes the bytes to a file of the private folder; gives its path.
QString escribir(const QString& nombre, const QByteArray& bytes);

QByteArray bytes(const std::uint8_t* data, std::size_t size);

// Stops the run with a report that libFuzzer keeps as a finding.
[[noreturn]] void fallo(const char* que);

}  // namespace fuzz
