#!/usr/bin/python3
"""Refuses every raw number conversion in the libraries.

    scripts/filenumbers.py [build folder [source ...]]

Every library folder takes numbers from the text and the bytes of files, peers' requests, the
team database's rows and scripts' values only through the parser of
foundation/basic/filenumbers.h and geometry/geometry/filenumbers.h: a coordinate, length, scale
or station as a `SiteNumber` held to the site limit, a count as a `FileCount` held to a bound the
caller gives, and the numbers that are neither (property values, durations, colours, versions,
flags) through its plainly named functions. This script reads the parsed code of every translation unit of the libraries
(from the build's compile_commands.json, with libclang) and prints each raw conversion it
finds there:

- `toDouble`, `toFloat`, `toInt` and the other `to...` number conversions of QString,
  QByteArray, QStringRef, QStringView, QLatin1String, QLocale, QVariant and the JSON and CBOR
  values, and `QVariant::value<T>()` or `qvariant_cast<T>()` into a number type;
- `std::sto*`, `strto*`, `ato*`, `sscanf` and its kin, `std::from_chars`, called or taken as a
  function to call later (`&std::strtod`, a pointer or an alias made of it);
- `>>` from a QTextStream, QDataStream or std::istream into a number or a container of numbers;
- `qFromLittleEndian`, `qFromBigEndian`, `qFromUnaligned`, a `memcpy` or `memmove` into a
  number or a record of numbers (also through a cast to `void*`), a cast of a pointer to bytes
  to a pointer to a number type wider than a byte or to such a record (the bytes of a buffer
  read as numbers);
- `QDataStream::readRawData`, `QIODevice::read(char*, n)` and `std::istream::read` into a
  number or a record;
- bytes of a buffer (an element, a dereference, `at()`) put together into a number by shifts,
  ors, sums or products by 256: a number read from bytes by hand.

What is the program's own passes, told by where the value comes from in the parsed code: a
text typed into one of Qt's widgets or shown in their items (a method of the program's own
widget class passes only where every value it returns is such), a value of its own settings, a
literal, the pixels of an image Qt decoded, and the bits of a number or a record copied into
another. The
parser's own files and the few places that lay out the program's own memory are named below
with their reasons.

It also prints every allocation in those folders whose size a plain read gives: a count from a
file sizes a container, an array or a read of bytes only as a `FileCount`. A digit read by hand
(a character less '0', of a char or a QChar, as a loop `n = n * 10 + (c - '0')` reads a count)
is such a plain read too: the readers' own scanners of digits, bounded where they stand, size
nothing with what they read. It follows the parsed
code of each function (a variable, parameter or field takes the number of its initialiser, of an
assignment or of the read that writes it; a function of any unit that hands a plain read on
through its result or a parameter counts as one) to `reserve`, `resize`, `fill`, `assign`,
the sizing constructors of the containers, texts and images, `new[]`, `malloc` and `read(n)`;
and across functions: a whole number a method keeps in its own object's field (or a class's or
a namespace's variable, or a field of a struct of the program's own, such as a header a reader
fills and hands on) is plain in every function of the build that reads it, a number a call
hands to a parameter is plain in the function called (and in those it hands it on to), a call
of a function whose body is read gives what that body returns (of any other, and of a virtual
one, which may run an override, what it is given),
a callable is what its body returns, a container a plain read is put into gives plain elements
(an element is what its container holds, whichever index or key picks it: a place the program's
own table keeps is no plain read for the file's index that picks it; a container's size is no
plain read either, whatever was put into it), and the smaller of a plain read and a bound the
reader knows (the bytes left, a container's or a file's size, a small chunk; not a type's limit
or a large constant) is held to that bound until it is multiplied or shifted up.

    scripts/filenumbers.py --fixtures FOLDER

reads each *.cpp there and compares its findings with its "// expect: " comments.

The headers of the library folders are read where the translation units include them, and the
bodies of templates as written (a call whose callee depends on the template's arguments counts
by its name). It exits with 1 when it printed anything, or when clang reports an error in a
translation unit (its code would be checked only in part). Given sources, only their translation units are read.
"""
import os
import re
import sys

import clang.cindex as ci

import parsedcode

READER_FOLDERS = ('formats', 'domains', 'model', 'scene', 'bim', 'core', 'database', 'server',
                  'view3d', 'render', 'app', 'foundation', 'geometry')
# The parser: the one place where the conversions are made and checked.
PARSER_FILES = {'foundation/basic/filenumbers.h', 'geometry/geometry/filenumbers.h',
                'geometry/geometry/sitelimits.h'}
# Code that reads numbers no file, peer, row or script brings, with the kinds of finding it may
# have: the GPU's buffers laid out and hashed from meshes already read, the kernel's figures
# of memory in /proc, the bytes of a UUID written as the characters of an IFC GUID, and the
# four-character codes of an AVI file the program writes, made from literals.
OWN_MEMORY = {'render/xqtglData/renderobjects.cpp': ('bytes cast', 'memcpy'),
              'view3d/xqtgl/meshbuffers.cpp': ('bytes cast',),
              'foundation/basic/workerprocess.cpp': ('sscanf', 'fscanf'),
              'foundation/basic/identifiers.cpp': ('bytes shifted',),
              'foundation/basicGui/aviwriter.h': ('bytes shifted',)}
# The classes whose texts and values the user typed or the program set itself.
OWN_SOURCES = {'QSettings', 'QTreeWidgetItem', 'QTableWidgetItem', 'QListWidgetItem'}
PIXELS = {'bits', 'constBits', 'scanLine', 'constScanLine'}
LITERAL = re.compile(r'^(?:(?:QStringLiteral|QLatin1String|QString|QByteArray)\s*\(\s*)?'
                     r'(?:u8|u|L)?"[^"]*"\s*\)?$')

NUMBER_CLASSES = {'QString', 'QByteArray', 'QStringRef', 'QStringView', 'QLatin1String',
                  'QLocale', 'QVariant', 'QJsonValue', 'QJsonValueRef', 'QJsonValueConstRef',
                  'QCborValue', 'QCborValueRef', 'QSettings'}
TO_NUMBER = {'toDouble', 'toFloat', 'toInt', 'toUInt', 'toLong', 'toULong', 'toLongLong',
             'toULongLong', 'toShort', 'toUShort', 'toReal', 'toInteger'}
C_CONVERSIONS = {'strtod', 'strtof', 'strtold', 'strtol', 'strtoll', 'strtoul', 'strtoull',
                 'strtoimax', 'strtoumax', 'atof', 'atoi', 'atol', 'atoll', 'sscanf', 'fscanf',
                 'scanf', 'vsscanf', 'vfscanf', 'stod', 'stof', 'stold', 'stoi', 'stol', 'stoll',
                 'stoul', 'stoull', 'from_chars'}
BYTE_ORDER = {'qFromLittleEndian', 'qFromBigEndian', 'qFromUnaligned'}
COPIES = {'memcpy', 'memmove', '__builtin_memcpy', '__builtin_memmove'}
STREAMS = {'QTextStream', 'QDataStream', 'basic_istream', 'basic_istringstream',
           'basic_ifstream', 'basic_iostream', 'basic_stringstream', 'basic_fstream'}
# The raw reads of bytes into memory a caller gives, with the classes that have them.
RAW_READS = {'readRawData': ('QDataStream',), 'read': ('QIODevice', 'QFileDevice', 'QFile',
                                                     'QBuffer', 'basic_istream')}
BYTE_JOINS = {'<<', '|', '+', '^', '*'}
CASTS = {ci.CursorKind.CSTYLE_CAST_EXPR, ci.CursorKind.CXX_STATIC_CAST_EXPR,
         ci.CursorKind.CXX_REINTERPRET_CAST_EXPR, ci.CursorKind.CXX_FUNCTIONAL_CAST_EXPR,
         ci.CursorKind.CXX_CONST_CAST_EXPR}
CONTAINERS = {'QVector', 'QList', 'vector', 'array', 'QPair', 'pair'}

TK = ci.TypeKind
INTEGERS = {TK.SHORT, TK.USHORT, TK.INT, TK.UINT, TK.LONG, TK.ULONG, TK.LONGLONG, TK.ULONGLONG,
            TK.INT128, TK.UINT128, TK.CHAR16, TK.CHAR32, TK.WCHAR}
BYTES = {TK.CHAR_S, TK.CHAR_U, TK.SCHAR, TK.UCHAR}
FLOATS = {TK.FLOAT, TK.DOUBLE, TK.LONGDOUBLE, TK.FLOAT128, TK.HALF}


def relative_path(path):
    return os.path.relpath(os.path.realpath(path), parsedcode.ROOT)


def reader_file(path):
    if not path:
        return False
    relative = relative_path(path)
    return relative.split(os.sep, 1)[0] in READER_FOLDERS and relative not in PARSER_FILES


def plain(type_):
    type_ = type_.get_canonical()
    if type_.kind in (TK.LVALUEREFERENCE, TK.RVALUEREFERENCE):
        type_ = type_.get_pointee().get_canonical()
    return type_


def number_type(type_, bytes_too=True):
    kind = plain(type_).kind
    return kind in INTEGERS or kind in FLOATS or (bytes_too and kind in BYTES) \
        or kind == TK.ENUM


def holds_numbers(type_):
    """A number, or a container (or pair) of numbers."""
    type_ = plain(type_)
    if number_type(type_):
        return True
    declaration = type_.get_declaration()
    if declaration.spelling in CONTAINERS or declaration.spelling.startswith('QVarLength'):
        count = type_.get_num_template_arguments()
        return any(holds_numbers(type_.get_template_argument_type(i)) for i in range(max(count, 0)))
    return False


def pointer_to_wide_number(type_):
    type_ = type_.get_canonical()
    if type_.kind != TK.POINTER:
        return False
    pointee = type_.get_pointee().get_canonical()
    return pointee.kind in INTEGERS or pointee.kind in FLOATS


def class_of(declaration):
    parent = declaration.semantic_parent
    return parent.spelling if parent is not None else ''


def arguments(cursor):
    return [child for child in cursor.get_children()]


def finding(cursor):
    """What raw conversion of a value from outside the cursor is, or None."""
    what = conversion(cursor)
    if what is None or own_value(cursor):
        return None
    allowed = OWN_MEMORY.get(relative_path(cursor.location.file.name), ())
    return None if what.startswith(allowed) else what


def derives_from_widget(declaration):
    """Whether a class is QWidget or one of its subclasses."""
    seen = set()
    while declaration is not None and declaration.spelling not in seen:
        if declaration.spelling == 'QWidget':
            return True
        seen.add(declaration.spelling)
        bases = [child.referenced for child in declaration.get_children()
                 if child.kind == ci.CursorKind.CXX_BASE_SPECIFIER and child.referenced]
        if len(bases) > 1:
            return any(derives_from_widget(base) for base in bases)
        declaration = bases[0].get_definition() if bases else None
    return False


def own_source(expression, depth=0):
    """Whether a text or value is the program's own: a literal, a value of its settings, or what a
    widget or a widget's item holds."""
    inner = stripped(expression)
    if inner.kind in (ci.CursorKind.STRING_LITERAL, ci.CursorKind.INTEGER_LITERAL,
                      ci.CursorKind.FLOATING_LITERAL) \
            or LITERAL.match(' '.join(token.spelling for token in inner.get_tokens())):
        return True
    if inner.kind != ci.CursorKind.CALL_EXPR or inner.referenced is None \
            or inner.referenced.kind != ci.CursorKind.CXX_METHOD:
        return False
    owner = inner.referenced.semantic_parent
    if owner is None:
        return False
    if owner.spelling in OWN_SOURCES:
        return True
    return derives_from_widget(owner) and widget_holds(inner.referenced, depth)


def widget_holds(method, depth):
    """Whether a widget's method answers what the widget holds: a method of Qt's own widgets (a
    text typed, an item's text), or one of the program's widgets whose every return is such."""
    location = method.location.file
    if location is not None and os.path.realpath(location.name).startswith(
            parsedcode.QT_HEADERS + os.sep):
        return True
    definition = method.get_definition()
    if definition is None or depth > 4:
        return False
    values = [[child for child in statement.get_children() if child.kind.is_expression()]
              for statement in _returns(definition)]
    return bool(values) and all(value and own_source(value[0], depth + 1) for value in values)


def _returns(cursor):
    """The return statements of a function's or a lambda's body, without those of the lambdas
    inside it."""
    for child in cursor.get_children():
        if child.kind == ci.CursorKind.RETURN_STMT:
            yield child
        elif child.kind != ci.CursorKind.LAMBDA_EXPR:
            yield from _returns(child)


def own_value(cursor):
    """Whether what the conversion reads is the program's own, by where it comes from."""
    children = arguments(cursor)
    if cursor.kind == ci.CursorKind.CALL_EXPR and children:
        declaration = cursor.referenced
        name = declaration.spelling if declaration is not None else ''
        if name in COPIES:
            # The bits of a number or a record copied into another: no bytes are read as one.
            return len(children) > 2 and pointer_to_values(uncast(children[2]).type)
        if children[0].kind == ci.CursorKind.MEMBER_REF_EXPR:
            objects = list(children[0].get_children())
            if declaration is not None and class_of(declaration) == 'QLocale':
                return len(children) > 1 and own_source(children[1])
            return bool(objects) and own_source(objects[0])
        return False
    source = [child for child in cursor.get_children() if child.kind.is_expression()]
    if not source:
        return False
    pixels = stripped(source[-1])
    # The pixels of an image, which Qt decoded into the machine's own form.
    return pixels.kind == ci.CursorKind.CALL_EXPR and pixels.spelling in PIXELS \
        and pixels.referenced is not None and class_of(pixels.referenced) == 'QImage'


def conversion(cursor):
    """What raw conversion the cursor is, or None."""
    kind = cursor.kind
    if kind == ci.CursorKind.CALL_EXPR:
        declaration = cursor.referenced
        if declaration is None:
            return dependent_finding(cursor)
        name = declaration.spelling
        if declaration.kind in (ci.CursorKind.CXX_METHOD, ci.CursorKind.FUNCTION_TEMPLATE) \
                and class_of(declaration) in NUMBER_CLASSES:
            if name in TO_NUMBER:
                return '%s::%s' % (class_of(declaration), name)
            if name == 'value' and class_of(declaration) in ('QVariant', 'QSettings') \
                    and number_type(cursor.type):
                return '%s::value into %s' % (class_of(declaration), cursor.type.spelling)
        if name == 'qvariant_cast' and number_type(cursor.type):
            return 'qvariant_cast into %s' % cursor.type.spelling
        if name in BYTE_ORDER:
            return name
        if name in COPIES:
            children = arguments(cursor)
            if len(children) > 1 and pointer_to_values(uncast(children[1]).type):
                return '%s into %s' % (name, uncast(children[1]).type.spelling)
        if name in RAW_READS and class_of(declaration) in RAW_READS[name]:
            children = list(cursor.get_arguments())
            if len(children) == 2 and pointer_to_values(uncast(children[0]).type):
                return '%s::%s into %s' % (class_of(declaration), name,
                                           uncast(children[0]).type.spelling)
        if name == 'operator>>':
            children = arguments(cursor)
            if declaration.kind == ci.CursorKind.CXX_METHOD:
                stream = class_of(declaration)
            else:
                parameters = list(declaration.get_arguments())
                stream = plain(parameters[0].type).get_declaration().spelling if parameters else ''
            if stream in STREAMS and children and holds_numbers(children[-1].type):
                return '%s >> %s' % (stream, plain(children[-1].type).spelling)
        return None
    if kind in (ci.CursorKind.CXX_REINTERPRET_CAST_EXPR, ci.CursorKind.CSTYLE_CAST_EXPR) \
            and pointer_to_record(cursor.type):
        source = [child for child in cursor.get_children() if child.kind.is_expression()]
        if source and pointer_to_bytes(stripped(source[-1]).type):
            return 'bytes cast to %s' % cursor.type.spelling
    if kind in (ci.CursorKind.CXX_REINTERPRET_CAST_EXPR, ci.CursorKind.CSTYLE_CAST_EXPR,
                ci.CursorKind.CXX_STATIC_CAST_EXPR):
        if not pointer_to_wide_number(cursor.type):
            return None
        source = [child for child in cursor.get_children() if child.kind.is_expression()]
        if not source:
            return None
        source_type = stripped(source[-1]).type.get_canonical()
        if source_type.kind == TK.POINTER and not pointer_to_wide_number(source_type) \
                and source_type.get_pointee().get_canonical().kind != TK.RECORD:
            return 'bytes cast to %s' % cursor.type.spelling
        if source_type.kind in (TK.CONSTANTARRAY, TK.INCOMPLETEARRAY):
            return 'bytes cast to %s' % cursor.type.spelling
        return None
    if kind == ci.CursorKind.DECL_REF_EXPR:
        # The C library's conversions wherever they are named: called at once, or taken as a
        # function that a pointer or an alias calls later.
        declaration = cursor.referenced
        if declaration is not None and declaration.kind == ci.CursorKind.FUNCTION_DECL \
                and c_conversion(declaration):
            return declaration.spelling
        return None
    if kind == ci.CursorKind.BINARY_OPERATOR:
        return shifted_bytes(cursor)
    return None


def c_conversion(declaration):
    """Whether a function is one of the C library's conversions (of std or of no namespace)."""
    parent = declaration.semantic_parent
    return declaration.spelling in C_CONVERSIONS and (
        class_of(declaration) in ('', 'std', '__cxx11')
        or parent is not None and parent.kind == ci.CursorKind.TRANSLATION_UNIT)


def hand_digit(cursor):
    """Whether an expression is a character less '0': a digit of a text read by hand."""
    operands = [uncast(child) for child in cursor.get_children()]
    if len(operands) != 2 or operator_of(cursor) != '-':
        return False
    character, zero = operands
    if zero.kind != ci.CursorKind.CHARACTER_LITERAL \
            or [token.spelling for token in zero.get_tokens()] != ["'0'"]:
        return False
    kind = character.type.get_canonical().kind
    if kind in BYTES or kind in (TK.CHAR16, TK.CHAR32, TK.WCHAR, TK.USHORT) \
            or plain(character.type).get_declaration().spelling in ('QChar', 'QLatin1Char'):
        return True
    return False


def pointer_to_record(type_):
    """A pointer to a class or struct with a number among its fields."""
    type_ = type_.get_canonical()
    if type_.kind != TK.POINTER:
        return False
    pointee = type_.get_pointee().get_canonical()
    return pointee.kind == TK.RECORD and any(
        number_type(field.type) for field in pointee.get_fields())


def pointer_to_values(type_):
    """A pointer to a number wider than a byte or to a record of numbers."""
    return pointer_to_wide_number(type_) or pointer_to_record(type_)


def pointer_to_bytes(type_):
    type_ = type_.get_canonical()
    if type_.kind in (TK.CONSTANTARRAY, TK.INCOMPLETEARRAY):
        return type_.element_type.get_canonical().kind in BYTES
    return type_.kind == TK.POINTER and type_.get_pointee().get_canonical().kind in BYTES


def uncast(cursor):
    """The expression under every cast, implicit or written, and parentheses."""
    while True:
        cursor = stripped(cursor)
        if cursor.kind not in CASTS:
            return cursor
        source = [child for child in cursor.get_children() if child.kind.is_expression()]
        if not source:
            return cursor
        cursor = source[-1]


def operator_of(cursor):
    """The operator of a binary expression: the token after its left operand."""
    children = list(cursor.get_children())
    if len(children) != 2:
        return ''
    end = children[0].extent.end.offset
    return next((token.spelling for token in cursor.get_tokens()
                 if token.extent.start.offset >= end), '')


def byte_of_buffer(expression):
    """Whether an expression is one byte of a buffer: an element, a dereference or at()."""
    inner = uncast(expression)
    if inner.type.get_canonical().kind not in BYTES:
        return False
    if inner.kind == ci.CursorKind.ARRAY_SUBSCRIPT_EXPR:
        return True
    if inner.kind == ci.CursorKind.UNARY_OPERATOR:
        return any(token.spelling == '*' for token in list(inner.get_tokens())[:1])
    return inner.kind == ci.CursorKind.CALL_EXPR and inner.spelling in ('at', 'operator[]')


def shifted_bytes(cursor):
    """Bytes of a buffer put together into a number by shifts, ors or sums: a number read from
    bytes by hand."""
    operands = [stripped(child) for child in cursor.get_children()]
    if len(operands) != 2 or not any(byte_of_buffer(operand) for operand in operands):
        return None
    operator = operator_of(cursor)
    if operator not in BYTE_JOINS:
        return None
    left, right = operands
    if operator in ('<<', '*'):
        if operator == '<<' and byte_of_buffer(left) or operator == '*' and (
                byte_of_buffer(left) and byte_factor(right)
                or byte_of_buffer(right) and byte_factor(left)):
            return 'bytes shifted into %s' % cursor.type.spelling
        return None
    for byte, other in ((left, right), (right, left)):
        other = uncast(other)
        if byte_of_buffer(byte) and other.kind == ci.CursorKind.BINARY_OPERATOR \
                and operator_of(other) in ('<<', '*'):
            return 'bytes shifted into %s' % cursor.type.spelling
    return None


def byte_factor(expression):
    tokens = [token.spelling for token in uncast(expression).get_tokens()]
    return len(tokens) == 1 and tokens[0].lower().rstrip('ul') in ('256', '65536', '16777216',
                                                                     '0x100', '0x10000')


def dependent_finding(cursor):
    """What raw conversion a call inside a template is, where the callee is not yet known."""
    children = arguments(cursor)
    for position, child in enumerate(children):
        names = [child.spelling] + [grandchild.spelling for grandchild in child.get_children()
                                     if grandchild.kind == ci.CursorKind.OVERLOADED_DECL_REF]
        if child.kind == ci.CursorKind.MEMBER_REF_EXPR and child.spelling in TO_NUMBER:
            return 'dependent %s' % child.spelling
        if stripped(child).kind == ci.CursorKind.DECL_REF_EXPR \
                and stripped(child).referenced is not None \
                and stripped(child).referenced.kind == ci.CursorKind.FUNCTION_DECL:
            # A function named outright is judged where it is named.
            names = names[1:]
        for name in names:
            if name in C_CONVERSIONS or name in BYTE_ORDER:
                return name
            if name == 'operator>>' and position == 1 and len(children) == 3:
                stream = plain(children[0].type).get_declaration().spelling
                target = plain(children[2].type)
                if stream in STREAMS and (target.kind == TK.UNEXPOSED
                                          or holds_numbers(target)):
                    return '%s >> %s' % (stream, target.spelling)
    return None


def stripped(cursor):
    """The expression under implicit casts and parentheses."""
    while cursor.kind in (ci.CursorKind.UNEXPOSED_EXPR, ci.CursorKind.PAREN_EXPR):
        children = list(cursor.get_children())
        if len(children) != 1:
            break
        cursor = children[0]
    return cursor


# Counts that size an allocation. A number a reader took through a plain read (plainInteger,
# readPlain and the other plain functions, or a function of the unit that hands one on through
# its result or a parameter) sizes no container, no array and no read of bytes: a count goes
# through a FileCount, held to a bound the reader knows. Followed through the code of each
# function as parsed: a variable, a parameter or a field takes the taint from its initialiser, an
# assignment or the read that writes it, and an allocation whose size has it is refused.

PLAIN_RESULTS = {'plainNumber', 'plainFloat', 'plainInteger', 'plainUnsigned', 'plainLong',
                 'plainUnsignedLong', 'plainShort', 'plainUnsignedShort', 'plainValue',
                 'plainLocaleNumber', 'plainLocaleFloat', 'plainLocaleInteger',
                 'plainLocaleUnsigned', 'plainLocaleLong', 'plainFromBits', 'plainFromBytes',
                 'plainFromBigEndian', 'plainFromLittleEndian'}
# The plain reads that write the number into an argument: the positions of those arguments
# (None: every argument after the stream).
PLAIN_WRITES = {'readPlain': None, 'readPlainValue': None, 'readPlainValues': None,
                'plainFromChars': (2,)}
CHECKED_COUNTS = {'fileCount', 'readCount'}
SMALLEST = {'min', 'qMin'}
# The methods that put a value into a container, and those that read one back.
ELEMENT_WRITES = {'append', 'push_back', 'emplace_back', 'prepend', 'push_front', 'insert',
                  'replace', 'fill'}
ELEMENT_READS = {'at', 'value', 'first', 'last', 'front', 'back', 'constFirst', 'constLast',
                 'takeFirst', 'takeLast', 'takeAt'}
SIZING_METHODS = {'reserve': None, 'resize': None, 'fill': (1,), 'assign': (0,)}
SIZED_CLASSES = {'QVector', 'vector', 'QByteArray', 'QString', 'QVarLengthArray', 'QBitArray',
                 'basic_string', 'deque', 'QImage', 'valarray', 'QPolygonF', 'QPolygon'}
# A window's resize lays out the screen and allocates nothing a count could make huge.
WINDOW_CLASSES = {'QWidget', 'QWindow'}
READING_CLASSES = {'QIODevice', 'QFile', 'QBuffer', 'QFileDevice'}
ALLOCATORS = {'malloc', 'calloc', 'realloc', 'alloca', 'make_unique', 'make_shared'}
DEFINITIONS = {ci.CursorKind.FUNCTION_DECL, ci.CursorKind.CXX_METHOD, ci.CursorKind.CONSTRUCTOR,
               ci.CursorKind.DESTRUCTOR, ci.CursorKind.CONVERSION_FUNCTION,
               ci.CursorKind.FUNCTION_TEMPLATE}
DECLARATION_SCOPES = {ci.CursorKind.NAMESPACE, ci.CursorKind.CLASS_DECL,
                      ci.CursorKind.STRUCT_DECL, ci.CursorKind.CLASS_TEMPLATE,
                      ci.CursorKind.UNEXPOSED_DECL, ci.CursorKind.LINKAGE_SPEC}


class _Expression:
    """What an expression's value may come from: a plain read in it, the variables and fields it
    reads, the functions whose results it takes."""
    __slots__ = ('plain', 'names', 'calls', 'smallest', 'through')

    def __init__(self):
        self.plain = False
        self.names = set()
        self.calls = set()
        self.smallest = []  # the arguments of each min(): plain only when all of them are
        # The arguments of each call, by the function called: the value of a call to a function
        # whose body is read is its result, of any other what its arguments are (see _settle).
        self.through = []

    def tainted(self, names, results):
        return self.plain or not self.names.isdisjoint(names) \
            or not self.calls.isdisjoint(results) \
            or any(all(value.tainted(names, results) for value in values)
                   for values in self.smallest)


_REAL_PATHS = {}


def _real_path(name):
    if name not in _REAL_PATHS:
        _REAL_PATHS[name] = os.path.realpath(name)
    return _REAL_PATHS[name]


def _declaration_key(declaration):
    if declaration is None or declaration.location.file is None:
        return None
    return (_real_path(declaration.location.file.name), declaration.location.offset,
            declaration.spelling)


def _function_key(declaration):
    if declaration is None:
        return None
    template = ci.conf.lib.clang_getSpecializedCursorTemplate(declaration)
    if template is not None:
        declaration = template
    return declaration.get_usr() or None


def _callee(call):
    """The function a call calls, and its name (also where a template leaves it unresolved)."""
    declaration = call.referenced
    if declaration is not None:
        return declaration, declaration.spelling
    for child in call.get_children():
        if child.kind == ci.CursorKind.MEMBER_REF_EXPR and not child.spelling:
            # A member of a dependent type: its name is the last word of the expression.
            tokens = [token.spelling for token in child.get_tokens()]
            return None, tokens[-1] if tokens else ''
        for part in [child] + list(child.get_children()):
            if part.kind in (ci.CursorKind.OVERLOADED_DECL_REF, ci.CursorKind.MEMBER_REF_EXPR,
                             ci.CursorKind.DECL_REF_EXPR) and part.spelling:
                return None, part.spelling
        break
    return None, ''


def _is_method_call(call):
    children = list(call.get_children())
    return bool(children) and children[0].kind == ci.CursorKind.MEMBER_REF_EXPR


def _lvalue_key(expression, fields=None):
    """The variable or field an argument or an assigned expression stands for; fields, when
    given, gathers it when it is a field or a variable outside any function."""
    while True:
        expression = stripped(expression)
        kind = expression.kind
        children = list(expression.get_children())
        if kind in (ci.CursorKind.DECL_REF_EXPR, ci.CursorKind.MEMBER_REF_EXPR):
            key = _declaration_key(expression.referenced)
            if key and fields is not None and _outlives_calls(expression, children):
                fields.add(key)
            return key
        if kind in (ci.CursorKind.UNARY_OPERATOR, ci.CursorKind.ARRAY_SUBSCRIPT_EXPR,
                    ci.CursorKind.CSTYLE_CAST_EXPR, ci.CursorKind.CXX_STATIC_CAST_EXPR,
                    ci.CursorKind.CXX_REINTERPRET_CAST_EXPR, ci.CursorKind.UNEXPOSED_EXPR) \
                and children:
            expression = [child for child in children if child.kind.is_expression()][0] \
                if any(child.kind.is_expression() for child in children) else children[0]
            continue
        if kind == ci.CursorKind.CALL_EXPR and expression.spelling in ('operator[]', 'operator*'):
            operands = [child for child in children if child.kind.is_expression()]
            if operands:
                expression = operands[0]
                continue
        return None


def _outlives_calls(expression, children):
    """A whole number that a function keeps for others to read: a field of its own object, or a
    variable of a class or a namespace, or a field of a struct of the program's own. (A field
    of another object, a point's coordinate, is followed only through the function that writes
    it.)"""
    declaration = expression.referenced
    if declaration is None or plain(declaration.type).kind not in INTEGERS:
        return False
    if declaration.kind == ci.CursorKind.FIELD_DECL:
        return _of_own_object(children) or _in_own_record(declaration)
    parent = declaration.semantic_parent
    return declaration.kind == ci.CursorKind.VAR_DECL and parent is not None \
        and parent.kind not in DEFINITIONS and parent.kind != ci.CursorKind.LAMBDA_EXPR


def _in_own_record(field):
    """Whether a field belongs to a struct of the program's own, a record such as a header that
    a reader fills and hands on to the functions that read the rest."""
    record = field.semantic_parent
    return record is not None and record.kind == ci.CursorKind.STRUCT_DECL \
        and record.location.file is not None \
        and _real_path(record.location.file.name).startswith(parsedcode.ROOT + os.sep)


def _of_own_object(children):
    """Whether a member is read from the function's own object: through this, or a field of it
    (a header the object keeps)."""
    while children:
        base = stripped(children[0])
        if base.kind == ci.CursorKind.CXX_THIS_EXPR:
            return True
        if base.kind != ci.CursorKind.MEMBER_REF_EXPR or base.referenced is None \
                or base.referenced.kind != ci.CursorKind.FIELD_DECL:
            return False
        children = list(base.get_children())
    return True


def _expression(cursor, into=None):
    """The summary of an expression (see _Expression)."""
    into = into if into is not None else _Expression()
    kind = cursor.kind
    if kind in (ci.CursorKind.DECL_REF_EXPR, ci.CursorKind.MEMBER_REF_EXPR):
        key = _declaration_key(cursor.referenced)
        if key:
            into.names.add(key)
        if kind == ci.CursorKind.DECL_REF_EXPR:
            return into
    if kind == ci.CursorKind.CXX_UNARY_EXPR:
        return into
    if kind == ci.CursorKind.LAMBDA_EXPR:
        # A callable's value is what its body returns: calling it reads the variable it is in.
        for statement in _returns(cursor):
            for value in statement.get_children():
                if value.kind.is_expression():
                    _expression(value, into)
        return into
    children = list(cursor.get_children())
    if kind == ci.CursorKind.CALL_EXPR:
        declaration, name = _callee(cursor)
        if name in CHECKED_COUNTS or 'FileCount' in cursor.type.spelling:
            return into
        values = [child for child in cursor.get_arguments()] or \
            [child for child in children[1:] if child.kind.is_expression()]
        if name in SMALLEST and len(values) > 1:
            # The smaller of a plain read and a bound the reader knows is held to that bound; a
            # literal, a constant or a type's limit is no such bound and holds nothing.
            bounds = [value for value in values if _knows_size(value) or _small(value)]
            if len(bounds) == len(values):
                into.smallest.append([_expression(value) for value in values])
                return into
            for value in values:
                _expression(value, into)
            return into
        if name in PLAIN_RESULTS and (cursor.type.kind == TK.DEPENDENT
                                      or number_type(cursor.type)):
            into.plain = True
            return into
        key = _function_key(declaration) if declaration is not None else None
        if key:
            into.calls.add(key)
        if cursor.spelling == 'operator[]' or name in ELEMENT_READS and _is_method_call(cursor):
            # An element is what its container holds, whichever index or key picks it (a default
            # value given is one of them).
            if cursor.spelling == 'operator[]':
                picked = [child for child in children if child.kind.is_expression()][:1]
            else:
                picked = list(children[0].get_children())[:1] + list(cursor.get_arguments())[1:]
            for child in picked:
                _expression(child, into)
            return into
        if declaration is not None and declaration.kind == ci.CursorKind.CXX_METHOD \
                and _is_method_call(cursor):
            children = list(cursor.get_arguments())
        if _parameters_taken(cursor, declaration) and not declaration.is_virtual_method():
            # The numbers go into the parameters; any other argument (an object, a text) is
            # taken as part of what the call gives. A virtual call may run any override, so
            # what it gives is also what it takes.
            passed = _Expression()
            for argument in cursor.get_arguments():
                _expression(argument, passed if _followed(argument) else into)
            into.through.append((key, passed))
            return into
    if kind == ci.CursorKind.BINARY_OPERATOR and hand_digit(cursor):
        # A digit read by hand is a plain read, and so is the number a loop makes of them.
        into.plain = True
        return into
    if kind in (ci.CursorKind.BINARY_OPERATOR, ci.CursorKind.COMPOUND_ASSIGNMENT_OPERATOR) \
            and len(children) == 2 and _operator(cursor, children[0]) in GROWING:
        # A held count multiplied or shifted up is no longer held to its bound.
        for child in children:
            grown = _expression(child)
            _unhold(grown, into)
        return into
    if kind == ci.CursorKind.CONDITIONAL_OPERATOR and len(children) == 3:
        children = children[1:]
    if kind == ci.CursorKind.ARRAY_SUBSCRIPT_EXPR and children:
        children = children[:1]
    for child in children:
        _expression(child, into)
    return into


GROWING = {'*', '<<', '*=', '<<='}


def _operator(cursor, left):
    end = left.extent.end.offset
    return next((token.spelling for token in cursor.get_tokens()
                 if token.extent.start.offset >= end), '')


def _unhold(summary, into):
    """Adds a summary to another with each min() in it taken as its arguments."""
    into.plain = into.plain or summary.plain
    into.names |= summary.names
    into.calls |= summary.calls
    for values in summary.smallest:
        for value in values:
            _unhold(value, into)
    for key, passed in summary.through:
        grown = _Expression()
        _unhold(passed, grown)
        into.through.append((key, grown))


def _settle(summary, bodies):
    """Puts into a summary the arguments of each call to a function whose body is not read (a
    library's, a callable's): what it gives is what it takes. A call to one whose body is read
    gives its result, the arguments followed into its parameters."""
    for values in summary.smallest:
        for value in values:
            _settle(value, bodies)
    through, summary.through = summary.through, []
    for key, passed in through:
        if key not in bodies:
            _settle(passed, bodies)
            summary.plain = summary.plain or passed.plain
            summary.names |= passed.names
            summary.calls |= passed.calls
            summary.smallest += passed.smallest


def _knows_size(cursor):
    """Whether an expression can give a size the reader knows (the bytes left, a container's
    or a file's size): it reads a variable, a parameter or a field that is not a constant, or
    calls a function other than a type's limits. A literal, a constant expression of them or
    numeric_limits<T>::max() knows nothing."""
    kind = cursor.kind
    if kind in (ci.CursorKind.DECL_REF_EXPR, ci.CursorKind.MEMBER_REF_EXPR):
        declaration = cursor.referenced
        if declaration is None:
            return True
        if declaration.kind == ci.CursorKind.ENUM_CONSTANT_DECL:
            return False
        if declaration.kind == ci.CursorKind.VAR_DECL:
            tokens = [token.spelling for token in declaration.get_tokens()][:8]
            constant = 'constexpr' in tokens or (
                declaration.type.is_const_qualified()
                and declaration.semantic_parent is not None
                and declaration.semantic_parent.kind not in DEFINITIONS)
            if constant:
                return False
        if declaration.kind in (ci.CursorKind.FUNCTION_DECL, ci.CursorKind.CXX_METHOD):
            return False  # the callee of a call: the call itself decides
        if kind == ci.CursorKind.DECL_REF_EXPR:
            return True
    if kind == ci.CursorKind.CALL_EXPR:
        declaration, name = _callee(cursor)
        if declaration is not None and class_of(declaration) == 'numeric_limits':
            return False
        if declaration is None or declaration.kind != ci.CursorKind.CONSTRUCTOR:
            if not (declaration is not None and name in ('max', 'min', 'lowest')
                    and 'numeric_limits' in (declaration.semantic_parent.spelling
                                             if declaration.semantic_parent else '')):
                if declaration is None or declaration.kind != ci.CursorKind.CONVERSION_FUNCTION:
                    return True
    return any(_knows_size(child) for child in cursor.get_children())


# A constant bound holds a count only when it is small: a chunk of a read, not a type's limit.
SMALL_BOUND = 1 << 20


def _constant_text(cursor, depth=0):
    """The text of a constant expression with its named constants put in, or None."""
    words = []
    for token in cursor.get_tokens():
        spelling = token.spelling
        if token.kind == ci.TokenKind.IDENTIFIER:
            if depth > 3:
                return None
            declaration = next((part.referenced for part in cursor.walk_preorder()
                                if part.kind == ci.CursorKind.DECL_REF_EXPR
                                and part.spelling == spelling and part.referenced is not None),
                               None)
            initialiser = next((child for child in declaration.get_children()
                                if child.kind.is_expression()), None) \
                if declaration is not None and declaration.kind == ci.CursorKind.VAR_DECL \
                else None
            text = _constant_text(initialiser, depth + 1) if initialiser is not None else None
            if text is None:
                return None
            words.append('(%s)' % text)
        elif token.kind == ci.TokenKind.LITERAL:
            words.append(re.sub(r"(?i)[ul]+$", '', spelling.replace("'", '')))
        else:
            words.append(spelling)
    return ' '.join(words)


def _small(cursor):
    """Whether a constant bound is a small number (see SMALL_BOUND)."""
    text = _constant_text(cursor)
    if text is None or not re.fullmatch(r'[0-9xXa-fA-F+\-*/%() ]+', text):
        return False
    try:
        value = eval(text.replace('/', '//'), {'__builtins__': {}})
    except (SyntaxError, ValueError, ZeroDivisionError, TypeError):
        return False
    return isinstance(value, int) and value <= SMALL_BOUND


def _assignment_target(cursor, fields=None):
    """The variable or field an assignment writes, and the assigned expression."""
    children = list(cursor.get_children())
    if len(children) != 2:
        return None, None
    if cursor.kind == ci.CursorKind.BINARY_OPERATOR:
        end = children[0].extent.end.offset
        operator = next((token.spelling for token in cursor.get_tokens()
                         if token.extent.start.offset >= end), '')
        if operator != '=':
            return None, None
    return _lvalue_key(children[0], fields), children[1]


class _Function:
    """The facts of one function's body that the taint is followed over."""

    def __init__(self, key):
        self.key = key
        self.flows = []     # (name written, expression)
        self.writes = []    # (function, its name, {argument position: name written})
        self.returns = []
        self.parameters = {}
        self.sinks = []     # (place, what, expression)
        self.fields = set()  # the fields and globals it writes
        self.taken = []     # its parameters, in order
        self.passes = []    # (function called, {argument position: expression})

    def settle(self, bodies):
        """Settles each expression's calls over the functions whose bodies are read."""
        for summary in [expression for _, expression in self.flows] + self.returns \
                + [size for _, _, size in self.sinks] \
                + [value for _, passed in self.passes for value in passed.values()]:
            _settle(summary, bodies)

    def taint(self, results, writers, fields=frozenset(), taken=None):
        names = set(fields)
        for position in (taken or {}).get(self.key, ()):
            if position < len(self.taken) and self.taken[position]:
                names.add(self.taken[position])
        changed = True
        while changed:
            changed = False
            for target, expression in self.flows:
                if target not in names and expression.tainted(names, results):
                    names.add(target)
                    changed = True
            for function, name, written in self.writes:
                positions = PLAIN_WRITES[name] if name in PLAIN_WRITES \
                    else writers.get(function, ())
                if name in PLAIN_WRITES and positions is None:
                    positions = [position for position in written if position > 0]
                for position in positions:
                    target = written.get(position)
                    if target and target not in names:
                        names.add(target)
                        changed = True
        return names


def _sink(cursor):
    """The size arguments of an allocation, and what it is; None for any other cursor."""
    kind = cursor.kind
    if kind == ci.CursorKind.CXX_NEW_EXPR:
        if '[' not in [token.spelling for token in cursor.get_tokens()]:
            return None
        sizes = [child for child in cursor.get_children() if child.kind.is_expression()
                 and child.kind != ci.CursorKind.INIT_LIST_EXPR
                 and not (child.kind == ci.CursorKind.CALL_EXPR and child.referenced is not None
                          and child.referenced.kind == ci.CursorKind.CONSTRUCTOR)]
        return sizes, 'new[]'
    if kind != ci.CursorKind.CALL_EXPR:
        return None
    declaration, name = _callee(cursor)
    arguments_ = list(cursor.get_arguments())
    if not arguments_ and declaration is None:
        # A call the template leaves unresolved lists its arguments only as children.
        arguments_ = [child for child in list(cursor.get_children())[1:]
                      if child.kind.is_expression()]
    owner = class_of(declaration) if declaration is not None else ''
    if declaration is not None and declaration.kind == ci.CursorKind.CONSTRUCTOR:
        if owner not in SIZED_CLASSES:
            return None
        # The size is the first whole number the constructor takes (an image's first two).
        parameters = list(declaration.get_arguments())
        positions = [position for position, parameter in enumerate(parameters)
                     if plain(parameter.type).kind in INTEGERS][:2 if owner == 'QImage' else 1]
        sizes = [arguments_[position] for position in positions if position < len(arguments_)]
        return sizes, '%s(n)' % owner
    if name in SIZING_METHODS and owner not in WINDOW_CLASSES and (
            declaration is None or declaration.kind in (ci.CursorKind.CXX_METHOD,
                                                        ci.CursorKind.FUNCTION_TEMPLATE)):
        positions = SIZING_METHODS[name]
        sizes = arguments_ if positions is None else \
            [arguments_[position] for position in positions if position < len(arguments_)]
        sizes = [size for size in sizes if size.type.kind == TK.DEPENDENT
                 or number_type(size.type, False)]
        return sizes, '%s%s' % (owner + '::' if owner else '', name)
    if name in ('read', 'peek') and owner in READING_CLASSES and len(arguments_) == 1:
        return arguments_, '%s::%s' % (owner, name)
    if name in ALLOCATORS and owner in ('', 'std') \
            and (not name.startswith('make_') or '[]' in cursor.type.spelling):
        return arguments_, name
    return None


def _facts(definition):
    function = _Function(_function_key(definition))
    parameters = [child for child in definition.get_children()
                  if child.kind == ci.CursorKind.PARM_DECL]
    for position, parameter in enumerate(parameters):
        function.taken.append(_declaration_key(parameter))
        if parameter.type.get_canonical().kind in (TK.LVALUEREFERENCE, TK.POINTER,
                                                    TK.RVALUEREFERENCE):
            function.parameters[_declaration_key(parameter)] = position
    _member_initialisers(definition, function)
    body = [child for child in definition.get_children()
            if child.kind == ci.CursorKind.COMPOUND_STMT]
    stack = list(body)
    while stack:
        cursor = stack.pop()
        kind = cursor.kind
        if kind == ci.CursorKind.VAR_DECL:
            initialisers = [child for child in cursor.get_children() if child.kind.is_expression()]
            if initialisers:
                function.flows.append((_declaration_key(cursor), _expression(initialisers[-1])))
        elif kind in (ci.CursorKind.BINARY_OPERATOR, ci.CursorKind.COMPOUND_ASSIGNMENT_OPERATOR):
            target, value = _assignment_target(cursor, function.fields)
            if target:
                function.flows.append((target, _expression(value)))
        elif kind == ci.CursorKind.RETURN_STMT:
            values = [child for child in cursor.get_children() if child.kind.is_expression()]
            if values:
                function.returns.append(_expression(values[0]))
        elif kind == ci.CursorKind.CALL_EXPR:
            declaration, name = _callee(cursor)
            if cursor.spelling == 'operator=':
                operands = [child for child in cursor.get_children() if child.kind.is_expression()
                            and child.spelling != 'operator=']
                target = _lvalue_key(operands[0], function.fields) if len(operands) == 2 \
                    else None
                if target:
                    function.flows.append((target, _expression(operands[1])))
            written = {}
            for position, argument in enumerate(cursor.get_arguments()):
                key = _lvalue_key(argument, function.fields)
                if key:
                    written[position] = key
            if not written and declaration is None:
                # A call the template leaves unresolved lists its arguments only as children.
                for position, argument in enumerate(list(cursor.get_children())[1:]):
                    key = _lvalue_key(argument, function.fields)
                    if key:
                        written[position] = key
            if written:
                function.writes.append((_function_key(declaration) if declaration is not None
                                        else None, name, written))
            _passed(cursor, declaration, function)
            if name in ELEMENT_WRITES and _is_method_call(cursor):
                # A number put into a container makes the container's elements plain.
                objects = list(list(cursor.get_children())[0].get_children())
                target = _lvalue_key(objects[0], function.fields) if objects else None
                if target:
                    summary = _Expression()
                    for argument in cursor.get_arguments():
                        _expression(argument, summary)
                    function.flows.append((target, summary))
        sink = _sink(cursor)
        if sink and sink[0]:
            summary = _Expression()
            for size in sink[0]:
                _expression(size, summary)
            location = cursor.location
            function.sinks.append(((_real_path(location.file.name), location.line,
                                    location.column),
                                   sink[1], summary))
        stack.extend(cursor.get_children())
    return function


def _member_initialisers(definition, function):
    """A constructor's fields written from what their initialisers give."""
    children = list(definition.get_children())
    for member, value in zip(children, children[1:]):
        if member.kind == ci.CursorKind.MEMBER_REF and value.kind.is_expression():
            key = _declaration_key(member.referenced)
            if key:
                if plain(member.referenced.type).kind in INTEGERS:
                    function.fields.add(key)
                function.flows.append((key, _expression(value)))


def _parameters_taken(call, declaration):
    """The function whose parameters a call hands its arguments to, or None: a function, a
    method or a constructor called by name (an operator's operands are not followed so)."""
    if declaration is None or declaration.kind not in (ci.CursorKind.FUNCTION_DECL,
                                                       ci.CursorKind.CXX_METHOD,
                                                       ci.CursorKind.CONSTRUCTOR,
                                                       ci.CursorKind.FUNCTION_TEMPLATE) \
            or call.spelling.startswith('operator'):
        return None
    return _function_key(declaration)


def _followed(argument):
    """Whether an argument is followed into its parameter: a number, or a container of them."""
    return argument.type.kind == TK.DEPENDENT or holds_numbers(argument.type)


def _passed(call, declaration, function):
    """The values a call hands to the parameters of a function of the build."""
    key = _parameters_taken(call, declaration)
    if not key:
        return
    passed = {}
    for position, argument in enumerate(call.get_arguments()):
        if not _followed(argument):
            continue
        summary = _expression(argument)
        if summary.plain or summary.names or summary.calls or summary.smallest \
                or summary.through:
            passed[position] = summary
    if passed:
        function.passes.append((key, passed))


def _definitions(cursor, own, found):
    for child in cursor.get_children():
        if child.location.file is None or not own(child.location.file.name):
            continue
        if child.kind in DEFINITIONS and child.is_definition():
            found.append(child)
        elif child.kind in DECLARATION_SCOPES:
            _definitions(child, own, found)


class UnitFunctions:
    """The facts of the functions of a unit's own files, for the judgement over all units."""

    def __init__(self, own=reader_file):
        self.own = own

    def __call__(self, unit):
        definitions = []
        _definitions(unit.cursor, self.own, definitions)
        return [_facts(definition) for definition in definitions]


def sized_by_plain_reads(function_lists):
    """The allocations whose size a plain read gives, over the functions of every unit read (a
    function that several units include counts once): their places and what they are."""
    functions = {}
    unnamed = []
    for function in (function for listed in function_lists for function in listed):
        if function.key:
            functions.setdefault(function.key, function)
        else:
            unnamed.append(function)
    for function in list(functions.values()) + unnamed:
        function.settle(functions)
    results = set()
    writers = {}
    # The fields and globals a plain read writes anywhere: plain in every function that reads
    # them.
    fields = set()
    # The parameters that some call hands a plain read, by function.
    taken = {}
    # Only a function that returns, writes through a parameter, writes a field or calls another
    # with a number can hand a plain read on.
    handing = [function for function in list(functions.values()) + unnamed
               if function.returns or function.parameters or function.fields
               or function.passes]
    # Every set only grows, so the walk ends once a round adds nothing.
    while True:
        changed = False
        for function in handing:
            names = function.taint(results, writers, fields, taken)
            written = function.fields & names
            if not written <= fields:
                fields |= written
                changed = True
            for callee, passed in function.passes:
                positions = {position for position, value in passed.items()
                             if value.tainted(names, results)}
                if not positions <= taken.get(callee, set()):
                    taken[callee] = taken.get(callee, set()) | positions
                    changed = True
            if function.key and function.key not in results \
                    and any(value.tainted(names, results) for value in function.returns):
                results.add(function.key)
                changed = True
            positions = {position for name, position in function.parameters.items()
                         if name in names}
            if function.key and not positions <= writers.get(function.key, set()):
                writers[function.key] = writers.get(function.key, set()) | positions
                changed = True
        if not changed:
            break
    found = set()
    for function in list(functions.values()) + unnamed:
        if not function.sinks:
            continue
        names = function.taint(results, writers, fields, taken)
        for (path, line, column), what, size in function.sinks:
            if size.tainted(names, results):
                found.add((os.path.relpath(path, parsedcode.ROOT), line, column,
                           '%s sized by a plain read: a count from a file sizes it only as a '
                           'FileCount' % what))
    return found


def main():
    return parsedcode.run(reader_file, finding,
                          '%d translation units of the libraries read numbers only through the '
                          'parser, and size nothing by a plain read',
                          facts=UnitFunctions, judge=sized_by_plain_reads)


if __name__ == '__main__':
    sys.exit(main())
