// Handing a category tree to another installation: export to a zip archive
// with copies of its exercises and resources, and import of such an archive.

#include "core/cfg.h"
#include "main/Main.h"

void TMainFrm::tbExportClick() {}
void TMainFrm::tbImportClick() {}
bool TMainFrm::ExportTree(const QString &) { return false; }
bool TMainFrm::ImportTree(const QString &) { return false; }
