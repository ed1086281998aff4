#pragma once

#include <basic/serializable.h>

namespace velmarCore {

// How pins and boxes are placed on a surface: which template (0 pin, 1 box; other values
// create nothing) and its uniform scale. The program keeps one instance, which the project
// data file stores under "createObjectOptions".
class CreateObjectOptions : public basic::ISerializable
{
public:
    enum Type { Pin = 0, Box = 1 };

    CreateObjectOptions() = default;
    virtual ~CreateObjectOptions() = default;

    // "type" (int) and "scale" (double), each unless excluded.
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // Takes "type" and "scale" when present; true when at least one was. A scale that is no
    // usable scale (isUsableScale) is not taken: the scale stays as it was.
    bool fromVariantMap(const QVariantMap& map) override;

    // Whether the scale is a number from the smallest the program's controls set up to the
    // site limit: what a project file or a script gives is checked here before it is taken.
    static bool isUsableScale(double scale);
    static constexpr double smallestScale = 0.01;

    // The process-wide instance; back to a pin of scale 0.2 on every singleton reset.
    static CreateObjectOptions& instance();

    int type = Pin;
    double scale = 0.2;
};

} // namespace velmarCore
