#!/usr/bin/python3
"""A phone on the winners page: Debian's Chromium, headless, at a phone's size.

checkin_winners.py URL SHOT_PREFIX [--never=TEXT ...] [--miss=TYPED ...]

Opens the page and checks that it lists winners and that no TEXT given with --never appears
in its text or source (but for the typed text kept in the look-up box); looks up each shown winner (found: 恭喜！…) and each TYPED given with
--miss (the hidden digits of a winner, say: nothing found), checking the page again after each.
Screenshots: PREFIX.png, then PREFIX-found.png and PREFIX-miss.png."""
import sys

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

url, prefix = sys.argv[1], sys.argv[2]
never = [a[len("--never="):] for a in sys.argv[3:] if a.startswith("--never=")]
misses = [a[len("--miss="):] for a in sys.argv[3:] if a.startswith("--miss=")]
options = webdriver.ChromeOptions()
for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=390,844"):
    options.add_argument(flag)
driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def check_page(what, typed=None):
    source = driver.page_source
    if typed is not None:
        # The box keeps what the visitor typed: that is theirs, not the page's.
        source = source.replace('value="%s"' % typed.strip(), "")
    page = driver.find_element(By.TAG_NAME, "body").text + source
    for hidden in never:
        if hidden in page:
            sys.exit("%s: the page shows %r" % (what, hidden))


def look_up(typed):
    field = driver.find_element(By.NAME, "q")
    field.clear()
    field.send_keys(typed)
    driver.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
    # The answer is a new page: the finding under the typed text.
    WebDriverWait(driver, 20).until(
        lambda d: d.find_elements(By.ID, "finding")
        and d.find_element(By.NAME, "q").get_attribute("value") == typed.strip())
    finding = driver.find_element(By.ID, "finding").text
    check_page("looked up %r" % typed, typed)
    return finding


try:
    driver.get(url)
    driver.save_screenshot(prefix + ".png")
    check_page("the page")
    shown = [cell.text for cell in driver.find_elements(By.CSS_SELECTOR, "td")]
    if not shown:
        sys.exit("no winner on the page")
    for winner in shown:
        finding = look_up(winner)
        if not finding.startswith("恭喜！" + winner + " 中了 "):
            sys.exit("looked up %r: %r" % (winner, finding))
    driver.save_screenshot(prefix + "-found.png")
    for typed in misses:
        finding = look_up(typed)
        if finding != "暂时没有找到您的名字":
            sys.exit("looked up %r: %r" % (typed, finding))
    driver.save_screenshot(prefix + "-miss.png")
finally:
    driver.quit()
