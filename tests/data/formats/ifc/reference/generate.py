#!/usr/bin/env python3
# Writes items_m.ifc, items_mm.ifc and items_ft.ifc from items.ifc.in: every L(x) of the template
# is the length x in metres, written in the file's own length unit.
import os
import re

UNITS = {
    'm': (1.0, "#3=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);"),
    'mm': (0.001, "#3=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);"),
    'ft': (0.3048, "#3=IFCCONVERSIONBASEDUNIT(#5,.LENGTHUNIT.,'FOOT',#6);\n"
                   "#5=IFCDIMENSIONALEXPONENTS(1,0,0,0,0,0,0);\n"
                   "#6=IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(0.3048),#7);\n"
                   "#7=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);"),
}


def real(value):
    text = '%.12g' % value
    if 'e' in text:
        mantissa, exponent = text.split('e')
        if '.' not in mantissa:
            mantissa += '.'
        return mantissa + 'E' + exponent
    return text if '.' in text else text + '.'


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, 'items.ifc.in')) as f:
        template = f.read()
    for suffix, (metres, units) in UNITS.items():
        body = re.sub(r'L\(([-+0-9.Ee]+)\)', lambda m: real(float(m.group(1)) / metres), template)
        body = body.replace('@UNITS@', units)
        name = 'items_%s.ifc' % suffix
        with open(os.path.join(here, name), 'w') as f:
            f.write("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [DesignTransferView]'),'2;1');\n"
                    "FILE_NAME('%s','2026-01-01T00:00:00',(''),(''),'','','');\n"
                    "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n" % name)
            f.write(body)
            f.write("ENDSEC;\nEND-ISO-10303-21;\n")


if __name__ == '__main__':
    main()
