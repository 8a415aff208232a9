#!/usr/bin/env python3
"""The Windows installer carries the tool's icon, every size of it, for itself and Explorer, and version information
that names the tool and its version.
Usage: InstallerShowsTheToolsIconAndVersion.py <installer> <icon.ico> <version>"""
import struct
import sys

installer_path, icon_path, version = sys.argv[1:4]
with open(installer_path, "rb") as file:
    installer = file.read()
with open(icon_path, "rb") as file:
    icon = file.read()
faults = []

# An .ico is a directory of images; the resource compiler copies each image's bytes into the program unchanged.
(count,) = struct.unpack_from("<H", icon, 4)
for entry in range(count):
    width, height, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", icon, 6 + 16 * entry)
    if icon[offset : offset + size] not in installer:
        faults.append(f"the icon's {width or 256}x{height or 256} image is not in the installer")

# The fixed part of the version information: its signature, its layout's version, then file and product version as
# two 32-bit words each, major and minor, patch and build.
major, minor, patch = (int(part) for part in version.split("."))
words = ((major << 16) | minor, patch << 16)
start = installer.find(struct.pack("<I", 0xFEEF04BD))
if start < 0:
    faults.append("the installer has no version information")
else:
    _, _, *numbers = struct.unpack_from("<6I", installer, start)
    if tuple(numbers) != words * 2:
        faults.append(f"the installer's version words are {numbers}, not {list(words * 2)} for {version}")
for text in (version, "终端设备配置工具软件", "终端设备配置工具软件安装程序"):
    if text.encode("utf-16-le") + b"\0\0" not in installer:
        faults.append(f"the installer's version information does not say {text}")

for fault in faults:
    print("FAIL:", fault)
if not faults:
    print(f"PASS: {count} icon images, version {version}")
sys.exit(1 if faults else 0)
