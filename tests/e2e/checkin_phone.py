#!/usr/bin/python3
"""A phone at the check-in address: Debian's Chromium, headless, at a phone's size.

checkin_phone.py [--never=TEXT ...] URL SHOT_PREFIX TYPED EXPECTED_MESSAGE EXPECTED_ENTRY
                 [TYPED MESSAGE ENTRY ...]

Opens the page, types each text, submits, and waits for the answer shown in place; the
message and the entry must read exactly as expected (as text: markup shows literally); a
message ending in "…" is expected to start with what comes before it. No TEXT given with
--never may appear in the page's text or source after any answer (the masked part of an
entry, say).
Screenshots: PREFIX-page.png, then PREFIX-1.png, PREFIX-2.png … after each answer."""
import sys

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

never = [a[len("--never="):] for a in sys.argv[1:] if a.startswith("--never=")]
args = [a for a in sys.argv[1:] if not a.startswith("--never=")]
url, prefix = args[0], args[1]
cases = args[2:]
options = webdriver.ChromeOptions()
for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=390,844"):
    options.add_argument(flag)
driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
try:
    driver.get(url)
    driver.save_screenshot(prefix + "-page.png")
    for n in range(0, len(cases), 3):
        typed, message, entry = cases[n:n + 3]
        field = driver.find_element(By.ID, "who")
        field.clear()
        field.send_keys(typed)
        # The last answer wiped, so that the same answer twice is still seen arriving.
        driver.execute_script("document.getElementById('message').textContent = ''")
        driver.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
        WebDriverWait(driver, 20).until(
            lambda d: d.find_element(By.ID, "answer").is_displayed()
            and d.find_element(By.ID, "message").text != "")
        shown = (driver.find_element(By.ID, "message").text,
                 driver.find_element(By.ID, "entry").text)
        # The page stayed: the answer came in place, not by a new page.
        if driver.current_url != url:
            sys.exit("the page moved to %s" % driver.current_url)
        driver.save_screenshot("%s-%d.png" % (prefix, n // 3 + 1))
        matches = (shown[0].startswith(message[:-1]) if message.endswith("…")
                   else shown[0] == message)
        if not matches or shown[1] != entry:
            sys.exit("typed %r: shown %r, expected %r" % (typed, shown, (message, entry)))
        page = driver.find_element(By.TAG_NAME, "body").text + driver.page_source
        for hidden in never:
            if hidden in page:
                sys.exit("typed %r: the page shows %r" % (typed, hidden))
        if "<" in entry and not driver.find_elements(By.XPATH, "//*[@id='entry'][not(*)]"):
            sys.exit("the entry %r became markup" % entry)
finally:
    driver.quit()
