#pragma once

#include <QString>

// The folder that holds the program and everything it stores: archives, photo folder,
// attachment folder, settings file, export file, help document. Always ends with a
// separator. Derived from the executable's folder; tests point it elsewhere.
namespace program_folder {

QString path();
// Joins the program folder and a relative name ("unins000.dll", "Foto_Figurine").
QString file(const QString& name);
void setForTesting(const QString& folder);

} // namespace program_folder
