#pragma once

#include <QString>

namespace model {
class IGlobalProject;
class MetaData;
} // namespace model

namespace domainBim {

// Stamps the metadata of a model the project made itself: its file in the project, the
// imported file shown in the document table, creation and import time and user now; marks it
// modified.
void stampCreatedModel(
    model::MetaData& metaData, const QString& projectFileName, const QString& exportFileName);
// The change record "Model/Document [name] created." in the translation context of the domain.
void recordCreatedModel(
    model::IGlobalProject* project, const char* context, const QString& projectFileName);

} // namespace domainBim
