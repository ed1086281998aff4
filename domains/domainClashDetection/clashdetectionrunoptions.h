#pragma once

#include <QString>

namespace domainClashDetection {

// The options of a clash run: which tests run and with which tolerances (lengths in metres,
// angles in degrees). A bare record has every test off; a new run switches the clash test and
// the intersection lines on.
struct ClashDetectionRunOptions
{
    bool checkClashes = false;
    bool cutLines = false;
    bool checkInclusionLeft = false;
    bool checkInclusionRight = false;
    bool checkEqualObjects = false;
    double epsClash = -0.01;
    double epsInclusion = 0.001;
    double epsEqualObjects = 0.01;
    bool clspCheckLeft = false;
    bool clspCheckRight = false;
    bool clspAutosize = true;
    double clspExtrusion = 1.0;
    bool clspCreateObjects = false;
    int clspCreationMode = 0;
    bool contact = false;
    bool contact_ckTop = true;
    bool contact_ckBottom = true;
    bool contact_ckLateral = true;
    double contact_distTol = 0.005;
    double contact_angleDev = 5.0;
    bool contact_asObj = true;
    bool checkDistances = false;
    bool horizontalOnly = false;
    bool checkMinDist = true;
    double minDist = 1.0;
    bool checkMaxDist = false;
    double maxDist = 5.0;
    bool cReportLeft = false;
    bool cReportRight = false;
    bool cReportInverseOnly = false;

    // Whether a test that makes results is on; the reports of objects without results do not
    // count.
    bool hasActiveCheck() const;
    // The configuration as the HTML block of the calculation log.
    QString toHtml() const;

    bool operator==(const ClashDetectionRunOptions& other) const;
    bool operator!=(const ClashDetectionRunOptions& other) const { return !(*this == other); }
};

} // namespace domainClashDetection
