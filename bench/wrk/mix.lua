-- Nine GETs to one PUT, as players launching and playing would make them.
local info = '{"_NAME":"bench","_LEVEL":20,"_EXP":3,"_DIAMOND":900,"_TICKET":40,"_DAMAGE":123456,' ..
  '"_UPGRADE_NORMAL":1,"_UPGRADE_MAGIC":2,"_UPGRADE_RARE":3,"_UPGRADE_UNIQUE":4,"_UPGRADE_EPIC":5,' ..
  '"_CLEAR_UNRANKED":6,"_CLEAR_IRON":5,"_CLEAR_BRONZE":4,"_CLEAR_SILVER":3,"_CLEAR_GOLD":2,' ..
  '"_CLEAR_PLATINUM":1,"_CLEAR_DIAMOND":0,"_CLEAR_MASTER":0,"_CLEAR_CHALLENGER":0}'
math.randomseed(os.time())
local n = 0
request = function()
  n = n + 1
  local path = "/USER/bench" .. math.random(0, 999)
  if n % 10 == 0 then
    return wrk.format("PUT", path .. "/USER_INFO.json", {["Content-Type"] = "application/json"}, info)
  end
  return wrk.format("GET", path .. ".json")
end
