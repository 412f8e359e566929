# One LibreOffice kept for a test program's document conversions: started once, headless, with
# the profile folder given as the first argument, and driven through its UNO bridge. A conversion
# through `soffice --convert-to` starts and stops the office each time, which cost most of a
# report test's time on a busy machine.
#
# Requests come on standard input, one a line: "<document>\t<folder>". Each is answered on
# standard output with "OK\t<pdf>" (the document as PDF in folder, named as the document with
# ".pdf", the filter --convert-to uses for text documents) or "ERR\t<reason>". "READY" (or
# "ERR\t<reason>") is the first line. The end of standard input (the test program ended or died)
# ends the office too.
import os
import signal
import subprocess
import sys
import time


def answer(*fields):
    sys.stdout.write("\t".join(fields) + "\n")
    sys.stdout.flush()


# Ends what is left of the office: started by the test program, this script leads a process
# group of its own, which is ended whole, this script last.
def sweep(office):
    sys.stdout.flush()
    if office.poll() is None:
        office.kill()
    if os.getpgrp() == os.getpid():
        os.killpg(os.getpgrp(), signal.SIGKILL)


def main():
    try:
        import uno
        from com.sun.star.beans import PropertyValue
    except ImportError as e:
        answer("ERR", "no UNO bridge for Python (python3-uno): %s" % e)
        return 1

    def props(**values):
        out = []
        for name, value in values.items():
            p = PropertyValue()
            p.Name = name
            p.Value = value
            out.append(p)
        return tuple(out)

    profile = sys.argv[1]
    pipe = "tarvo-converter-%d" % os.getpid()
    # In this script's process group, which the test program ends whole when it gives up.
    # soffice is a wrapper whose office process outlives it when only the wrapper is ended.
    office = subprocess.Popen(
        ["soffice", "-env:UserInstallation=" + uno.systemPathToFileUrl(profile), "--headless", "--invisible",
         "--norestore", "--nologo", "--nodefault", "--accept=pipe,name=%s;urp;" % pipe],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def end(*_):
        sweep(office)
        sys.exit(0)

    signal.signal(signal.SIGTERM, end)
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        while True:
            try:
                context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception:
                if office.poll() is not None:
                    answer("ERR", "LibreOffice ended before it took requests (exit %d)" % office.returncode)
                    return 1
                time.sleep(0.1)
        desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        answer("READY")
        for line in sys.stdin:
            document, _, folder = line.rstrip("\n").partition("\t")
            pdf = os.path.join(folder, os.path.splitext(os.path.basename(document))[0] + ".pdf")
            try:
                doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(document)), "_blank", 0,
                                                   props(Hidden=True, ReadOnly=True))
                if doc is None:
                    answer("ERR", "LibreOffice could not open " + document)
                    continue
                try:
                    doc.storeToURL(uno.systemPathToFileUrl(os.path.abspath(pdf)), props(FilterName="writer_pdf_Export"))
                finally:
                    doc.close(True)
                answer("OK", pdf)
            except Exception as e:
                # The office may have gone with it: this converter ends, the next request starts another.
                answer("ERR", "LibreOffice failed on %s: %s" % (document, str(e).replace("\n", " ")))
                return 1
        try:
            desktop.terminate()
            office.wait(timeout=20)
        except Exception:
            pass
        return 0
    finally:
        sweep(office)


if __name__ == "__main__":
    sys.exit(main())
