# Saves a spreadsheet protected by a password in the format of LibreOffice's filter FILTER
# ("MS Excel 97", "Calc MS Excel 2007 XML"), with LibreOffice driven through its UNO bridge
# (Debian python3-uno): the command line's --convert-to has no password. Run by
# make-fixtures.sh as /usr/bin/python3 store-with-password.py SOURCE TARGET FILTER PASSWORD.
import os
import subprocess
import sys
import time

import uno
from com.sun.star.beans import PropertyValue


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


source, target, filter_name, password = sys.argv[1:5]
office = subprocess.Popen(["soffice", "--headless", "--invisible", "--norestore",
                           "--accept=pipe,name=albumero_fixtures;urp;"])
local = uno.getComponentContext()
resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
for _ in range(150):
    try:
        context = resolver.resolve("uno:pipe,name=albumero_fixtures;urp;StarOffice.ComponentContext")
        break
    except Exception:
        time.sleep(0.2)
desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
document = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(source)), "_blank", 0,
                                        (prop("Hidden", True),))
document.storeToURL(uno.systemPathToFileUrl(os.path.abspath(target)),
                    (prop("FilterName", filter_name), prop("Password", password)))
document.close(True)
try:
    desktop.terminate()
except Exception:
    pass  # the office ends as it is told, and the bridge with it
office.wait(timeout=60)
