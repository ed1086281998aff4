// The entries of the reference-system module. Names are PROJ's ("EPSG:25833", "OGC:CRS84").

#include <proj.h>

#include <cmath>
#include <map>
#include <mutex>
#include <string>

namespace {

// The kinds as the CityGML reader numbers them.
constexpr int unknownKind = 0;
constexpr int linearKind = 1;
constexpr int geographicKind = 2;

// A PROJ context of its own for one question: no network, no log lines.
class ProjContext
{
public:
    ProjContext()
        : m_context(proj_context_create())
    {
        proj_log_level(m_context, PJ_LOG_NONE);
        proj_context_set_enable_network(m_context, 0);
    }
    ~ProjContext() { proj_context_destroy(m_context); }
    ProjContext(const ProjContext&) = delete;
    ProjContext& operator=(const ProjContext&) = delete;

    PJ_CONTEXT* get() const { return m_context; }

private:
    PJ_CONTEXT* m_context;
};

// Owns one PROJ object.
class ProjObject
{
public:
    explicit ProjObject(PJ* object)
        : m_object(object)
    {
    }
    ~ProjObject()
    {
        if (m_object)
            proj_destroy(m_object);
    }
    ProjObject(const ProjObject&) = delete;
    ProjObject& operator=(const ProjObject&) = delete;

    PJ* get() const { return m_object; }

private:
    PJ* m_object;
};

// The kind of a reference system as PROJ defines it: a compound system by its horizontal part,
// a system bound to a transformation by its own.
// Bounded by its own limit of 4 levels of compound and bound systems.
int kindOf(PJ_CONTEXT* context, PJ* crs, int depth = 0)
{
    if (!crs || depth > 4)
        return unknownKind;
    switch (proj_get_type(crs)) {
    case PJ_TYPE_GEOGRAPHIC_2D_CRS:
    case PJ_TYPE_GEOGRAPHIC_3D_CRS:
        return geographicKind;
    case PJ_TYPE_PROJECTED_CRS:
    case PJ_TYPE_GEOCENTRIC_CRS:
    case PJ_TYPE_ENGINEERING_CRS:
        return linearKind;
    case PJ_TYPE_COMPOUND_CRS: {
        const ProjObject horizontal(proj_crs_get_sub_crs(context, crs, 0));
        return kindOf(context, horizontal.get(), depth + 1);
    }
    case PJ_TYPE_BOUND_CRS: {
        const ProjObject source(proj_get_source_crs(context, crs));
        return kindOf(context, source.get(), depth + 1);
    }
    default:
        return unknownKind;
    }
}

// The system with its axes in the order city models write them: a projected system easting
// before northing, as Gauss-Krueger files write their easting with the zone digit first
// whatever order the authority gives; a geographic one in its own order (latitude first for
// the EPSG systems). Null when PROJ does not know the name.
PJ* inFileOrder(PJ_CONTEXT* context, const char* name)
{
    PJ* crs = proj_create(context, name);
    if (!crs || kindOf(context, crs) != linearKind)
        return crs;
    PJ* eastingFirst = proj_normalize_for_visualization(context, crs);
    proj_destroy(crs);
    return eastingFirst;
}

} // namespace

// 0 for a name PROJ does not know, 1 for a linear system, 2 for a geographic one. PROJ's
// database is opened once for each name the process asks about, not at every import.
extern "C" int velmarReferenceSystemKind(const char* name)
{
    static std::mutex mutex;
    static std::map<std::string, int> kinds;
    const std::lock_guard<std::mutex> lock(mutex);
    const auto known = kinds.find(name);
    if (known != kinds.end())
        return known->second;
    const ProjContext context;
    const ProjObject crs(proj_create(context.get(), name));
    const int kind = kindOf(context.get(), crs.get());
    kinds.emplace(name, kind);
    return kind;
}

// A point of the system (in the order of axes of a file) as WGS 84 latitude and longitude in
// degrees; false when there is no transformation or no finite result within the ranges of
// both.
extern "C" bool velmarReferenceSystemToWgs84(
    const char* name, double x, double y, double* latitude, double* longitude)
{
    const ProjContext context;
    const ProjObject source(inFileOrder(context.get(), name));
    const ProjObject wgs84(proj_create(context.get(), "EPSG:4326"));
    if (!source.get() || !wgs84.get())
        return false;
    const ProjObject transformation(
        proj_create_crs_to_crs_from_pj(context.get(), source.get(), wgs84.get(), nullptr, nullptr));
    if (!transformation.get())
        return false;
    // EPSG:4326 gives latitude first.
    const PJ_COORD to = proj_trans(transformation.get(), PJ_FWD, proj_coord(x, y, 0.0, 0.0));
    if (!std::isfinite(to.v[0]) || !std::isfinite(to.v[1]) || std::fabs(to.v[0]) > 90.0
        || std::fabs(to.v[1]) > 180.0)
        return false;
    *latitude = to.v[0];
    *longitude = to.v[1];
    return true;
}

namespace {

// A transformation between two systems with the context it was made in.
struct Carrier
{
    ProjContext context;
    PJ* transformation = nullptr;
};

} // namespace

// A transformation from the first system (in the order of axes of a file) to the second
// (easting before northing); null when PROJ has none.
extern "C" void* velmarReferenceSystemCarrierOpen(const char* from, const char* to)
{
    auto* carrier = new Carrier;
    PJ_CONTEXT* context = carrier->context.get();
    const ProjObject source(inFileOrder(context, from));
    const ProjObject target(proj_create(context, to));
    const ProjObject eastingFirst(
        target.get() ? proj_normalize_for_visualization(context, target.get()) : nullptr);
    if (source.get() && eastingFirst.get())
        carrier->transformation = proj_create_crs_to_crs_from_pj(
            context, source.get(), eastingFirst.get(), nullptr, nullptr);
    if (!carrier->transformation) {
        delete carrier;
        return nullptr;
    }
    return carrier;
}

// Carries count points given as x, y pairs in place; false when one has no finite result
// (its pair is then left as it was).
extern "C" bool velmarReferenceSystemCarry(void* handle, double* xy, int count)
{
    auto* carrier = static_cast<Carrier*>(handle);
    bool all = true;
    for (int i = 0; i < count; ++i) {
        const PJ_COORD to = proj_trans(
            carrier->transformation, PJ_FWD, proj_coord(xy[2 * i], xy[2 * i + 1], 0.0, 0.0));
        if (!std::isfinite(to.v[0]) || !std::isfinite(to.v[1])) {
            proj_errno_reset(carrier->transformation);
            all = false;
            continue;
        }
        xy[2 * i] = to.v[0];
        xy[2 * i + 1] = to.v[1];
    }
    return all;
}

extern "C" void velmarReferenceSystemCarrierClose(void* handle)
{
    auto* carrier = static_cast<Carrier*>(handle);
    if (carrier)
        proj_destroy(carrier->transformation);
    delete carrier;
}
