/*
 * Declares one small provider class per domain, each differing from DataProviderBase only in its
 * name, its domain bit and the project it finds. The bit is the single source for both masks and
 * for the project lookup, so changing it moves a provider to another domain as a whole. The bits
 * are distinct powers of two from 2 to 1024, which lets several domains be combined in one mask:
 * 12 stands for 8 and 4, building structure and documents.
 */
#pragma once

#include <domainBim/dataproviderbase.h>

namespace domainBim {

// The script property providers of the domains other than geometry: each serves the objects of
// one domain, whose project it finds in the global project by its domain bit.

// The building-structure domain.
class DataProviderBuildingStructure : public DataProviderBase
{
public:
    // An unscoped enum with a fixed type gives a class constant that needs no storage and converts
    // to int by itself, as the mask methods and projectOfDomain require. The value must stay a
    // single bit that no other domain uses.
    enum : int { DomainBit = 8 };

    QString getProviderName() const override;
    // Both masks are this one bit, so the provider neither reports nor supports objects of a
    // second domain.
    int getDomainMask() const override { return DomainBit; }
    int getSupportedDomainMask() const override { return DomainBit; }
    // Pure virtual in the base, so a provider class without this override could not be
    // instantiated.
    model::IProject* getProject() const override;
};

// The documents domain.
class DataProviderDocuments : public DataProviderBase
{
public:
    enum : int { DomainBit = 4 };

    QString getProviderName() const override;
    int getDomainMask() const override { return DomainBit; }
    int getSupportedDomainMask() const override { return DomainBit; }
    model::IProject* getProject() const override;
};

// The resources domain.
class DataProviderResources : public DataProviderBase
{
public:
    enum : int { DomainBit = 1024 };

    QString getProviderName() const override;
    int getDomainMask() const override { return DomainBit; }
    int getSupportedDomainMask() const override { return DomainBit; }
    model::IProject* getProject() const override;
};

// The clash-detection domain.
class DataProviderClashDetection : public DataProviderBase
{
public:
    enum : int { DomainBit = 256 };

    QString getProviderName() const override;
    int getDomainMask() const override { return DomainBit; }
    int getSupportedDomainMask() const override { return DomainBit; }
    model::IProject* getProject() const override;
};

// The object-check domain.
class DataProviderQA : public DataProviderBase
{
public:
    enum : int { DomainBit = 16 };

    QString getProviderName() const override;
    int getDomainMask() const override { return DomainBit; }
    int getSupportedDomainMask() const override { return DomainBit; }
    model::IProject* getProject() const override;
};

// The process-components domain.
class DataProviderProcessComponents : public DataProviderBase
{
public:
    enum : int { DomainBit = 128 };

    QString getProviderName() const override;
    int getDomainMask() const override { return DomainBit; }
    int getSupportedDomainMask() const override { return DomainBit; }
    model::IProject* getProject() const override;
};

// The types domain.
class DataProviderTypes : public DataProviderBase
{
public:
    enum : int { DomainBit = 512 };

    QString getProviderName() const override;
    int getDomainMask() const override { return DomainBit; }
    int getSupportedDomainMask() const override { return DomainBit; }
    model::IProject* getProject() const override;
};

// The bill-of-quantities domain.
class DataProviderBoq : public DataProviderBase
{
public:
    enum : int { DomainBit = 32 };

    QString getProviderName() const override;
    int getDomainMask() const override { return DomainBit; }
    int getSupportedDomainMask() const override { return DomainBit; }
    model::IProject* getProject() const override;
};

// The schedule domain.
class DataProviderActivities : public DataProviderBase
{
public:
    // Bits follow the domain, not the order of the classes: this is the smallest one although the
    // class comes near the end.
    enum : int { DomainBit = 2 };

    QString getProviderName() const override;
    int getDomainMask() const override { return DomainBit; }
    int getSupportedDomainMask() const override { return DomainBit; }
    model::IProject* getProject() const override;
};

// The quantity take-off domain.
class DataProviderQto : public DataProviderBase
{
public:
    enum : int { DomainBit = 64 };

    QString getProviderName() const override;
    int getDomainMask() const override { return DomainBit; }
    int getSupportedDomainMask() const override { return DomainBit; }
    model::IProject* getProject() const override;
};

} // namespace domainBim
