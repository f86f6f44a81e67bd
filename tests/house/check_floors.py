#!/usr/bin/env python3
"""Checks that the build holds its floors.

Every folder library names the libraries it stands on, and the top CMakeLists.txt names the
floors once (VL_FLOORS).  The include path is global, so an upward include still compiles,
and an upward call through an inline function or a constant still links.  This check reads
what the build cannot see:

  * every library links and loads only libraries on floors below its own, so no link points
    up and none closes a circle;
  * every include of a project header, quoted or in angle brackets, lies in the including
    file's own library or in one it stands on (directly or through others);
  * the headers of the outside libraries a layer wraps (SQLite, the codecs, Magick++, Qt's
    printing) are included only below that layer;
  * every symbol a library leaves undefined and another folder library defines is defined in
    one it stands on.

The floors file, written by the build, has one line per library and per module a library
loads at run time:
    <target> TAB <source folder> TAB <archive or module> TAB <targets it links or loads,
    space separated> TAB <its floor, 1 at the bottom; empty when it is on none>
Exit status 0 when the floors hold; otherwise 1, each offence named with its file and line or
its object file and symbol.
"""
import argparse
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

# Outside headers and the library that wraps them: nobody else includes them.
WRAPPED = [
    (re.compile(r'^sqlite3(ext)?\.h$'), 'vl_platform_db'),
    (re.compile(r'^(jpeglib|jerror|jconfig|jmorecfg|turbojpeg)\.h$'), 'vl_platform_imglib'),
    (re.compile(r'^(png|pngconf)\.h$'), 'vl_platform_imglib'),
    (re.compile(r'^(tiff|tiffio|tiffconf)\.h(xx)?$'), 'vl_platform_imglib'),
    (re.compile(r'^Magick\+\+'), 'vl_imglib_magick'),
    (re.compile(r'^(QtPrintSupport/.*|QPrinter|QPrinterInfo|QPrintDialog|QPageSetupDialog|'
                r'QPrintPreviewDialog|QPrintPreviewWidget|QPrintEngine|QAbstractPrintDialog)$'),
     'vl_platform_print'),
]

STRONG = set('TDBRGS')


def read_floors(path):
    libs = {}
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if not line:
                continue
            target, folder, archive, links, floor = (line.split('\t') + ['', ''])[:5]
            libs[target] = {
                'folder': os.path.abspath(folder),
                'archive': archive,
                'links': [l for l in links.split() if in_names(l)],
                'floor': int(floor) if floor.strip() else None,
            }
    for lib in libs.values():
        lib['links'] = [l for l in lib['links'] if l in libs]
    return libs


def in_names(name):
    return name.startswith('vl_')


def check_links(libs):
    offences = []
    for name, lib in sorted(libs.items()):
        floor = lib['floor']
        if floor is None:
            offences.append(f'{name} is on no floor: name it in VL_FLOORS (CMakeLists.txt)')
            continue
        for dep in lib['links']:
            below = libs[dep]['floor']
            if below is None or below >= floor:
                offences.append(f'{name} (floor {floor}) links {dep} (floor {below}), '
                                f'which is not below it')
    return offences


def closures(libs):
    result = {}

    def walk(name, seen):
        for dep in libs[name]['links']:
            if dep not in seen:
                seen.add(dep)
                walk(dep, seen)
        return seen

    for name in libs:
        result[name] = walk(name, {name})
    return result


def owner_of(path, libs):
    """The library whose folder holds path: the deepest folder that does."""
    best, best_len = None, -1
    for name, lib in libs.items():
        folder = lib['folder']
        if (path == folder or path.startswith(folder + os.sep)) and len(folder) > best_len:
            best, best_len = name, len(folder)
    return best


def sources_of(name, libs):
    folder = libs[name]['folder']
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for fname in sorted(files):
            # A program's entry (*_main.cpp) is not part of the library: the program links more.
            if fname.endswith(('.cpp', '.c', '.h')) and not fname.endswith('_main.cpp'):
                path = os.path.join(root, fname)
                if owner_of(path, libs) == name:
                    yield path


def check_includes(root, libs, closure, extra):
    offences = []
    files = [(name, path) for name in libs for path in sources_of(name, libs)]
    for planted in extra:
        folder, _, source = planted.partition('=')
        files.append((owner_of(os.path.normpath(os.path.join(root, folder, 'x')), libs),
                      os.path.normpath(os.path.join(root, source))))
    for name, path in files:
        if name is None:
            continue
        with open(path, encoding='utf-8', errors='replace') as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, header = m.groups()
                where = f'{os.path.relpath(path, root)}:{number}'
                for pattern, wrapper in WRAPPED:
                    if pattern.match(header) and name != wrapper:
                        offences.append(f'{where}: includes <{header}>, which only {wrapper} wraps')
                # A quoted include may name a file beside the includer; either kind may name
                # a project header from the top of the tree.
                beside = ''
                if kind == '"':
                    beside = os.path.normpath(os.path.join(os.path.dirname(path), header))
                    if not os.path.exists(beside) or owner_of(beside, libs) is None:
                        beside = ''
                target = beside if beside else os.path.normpath(os.path.join(root, header))
                if not os.path.isfile(target):
                    continue
                owner = owner_of(target, libs)
                if owner is not None and owner not in closure[name]:
                    shown = f'"{header}"' if kind == '"' else f'<{header}>'
                    offences.append(f'{where}: {name} includes {shown} of {owner}, '
                                    f'which it does not stand on')
    return offences


def nm_symbols(archive):
    """(defined, undefined): defined maps symbol -> member; undefined is a list of (member, symbol)."""
    out = subprocess.run(['nm', '-g', '-P', archive], check=True, capture_output=True,
                         text=True).stdout
    defined, undefined, member = {}, [], None
    for line in out.splitlines():
        if line.endswith(':') and '[' in line:
            member = line[line.index('[') + 1:line.rindex(']')]
            continue
        parts = line.split()
        if len(parts) < 2:
            continue
        symbol, kind = parts[0], parts[1]
        if kind == 'U':
            undefined.append((member, symbol))
        elif kind in STRONG:
            defined.setdefault(symbol, member)
    return defined, undefined


def demangle(symbols):
    if not symbols:
        return {}
    out = subprocess.run(['c++filt'], input='\n'.join(symbols), check=True,
                         capture_output=True, text=True).stdout.splitlines()
    return dict(zip(symbols, out))


def check_symbols(libs, closure):
    tables = {name: nm_symbols(lib['archive']) for name, lib in libs.items()}
    where_defined = {}
    for name, (defined, _) in tables.items():
        for symbol in defined:
            where_defined.setdefault(symbol, name)
    found = []
    for name, (_, undefined) in tables.items():
        for member, symbol in undefined:
            owner = where_defined.get(symbol)
            if owner is not None and owner not in closure[name]:
                found.append((name, member, symbol, owner))
    names = demangle(sorted({f[2] for f in found}))
    return [f'{name} ({member}): uses {names[symbol]}, defined in {owner}, '
            f'which it does not stand on' for name, member, symbol, owner in found]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('floors', help='the floors file the build writes')
    parser.add_argument('--root', required=True, help='the source tree')
    parser.add_argument('--also', action='append', default=[], metavar='FOLDER=FILE',
                        help='check a further source file (both relative to the root) as if it '
                             'lay in FOLDER')
    parser.add_argument('--also-link', action='append', default=[], metavar='LIBRARY=LINKED',
                        help='check the links as if LIBRARY linked LINKED as well')
    parser.add_argument('--includes-only', action='store_true')
    parser.add_argument('--links-only', action='store_true')
    args = parser.parse_args()

    libs = read_floors(args.floors)
    for planted in args.also_link:
        name, _, linked = planted.partition('=')
        libs[name]['links'].append(linked)
    offences = [] if args.includes_only else check_links(libs)
    if not args.links_only:
        closure = closures(libs)
        offences += check_includes(os.path.abspath(args.root), libs, closure, args.also)
        if not args.includes_only:
            offences += check_symbols(libs, closure)
    for offence in offences:
        print(offence)
    if offences:
        print(f'{len(offences)} use(s) across the floors')
        return 1
    checked = ('include' if args.includes_only else 'link' if args.links_only
               else 'link, include and symbol')
    print(f'{len(libs)} libraries: every {checked} stays on its floors')
    return 0


if __name__ == '__main__':
    sys.exit(main())
