-- PUT of one player's USER_INFO record (what an upload of the game writes, 420 bytes),
-- spread over 1,000 players.
local info = '{"_NAME":"bench","_LEVEL":20,"_EXP":3,"_DIAMOND":900,"_TICKET":40,"_DAMAGE":123456,' ..
  '"_UPGRADE_NORMAL":1,"_UPGRADE_MAGIC":2,"_UPGRADE_RARE":3,"_UPGRADE_UNIQUE":4,"_UPGRADE_EPIC":5,' ..
  '"_CLEAR_UNRANKED":6,"_CLEAR_IRON":5,"_CLEAR_BRONZE":4,"_CLEAR_SILVER":3,"_CLEAR_GOLD":2,' ..
  '"_CLEAR_PLATINUM":1,"_CLEAR_DIAMOND":0,"_CLEAR_MASTER":0,"_CLEAR_CHALLENGER":0}'
math.randomseed(os.time())
request = function()
  return wrk.format("PUT", "/USER/bench" .. math.random(0, 999) .. "/USER_INFO.json",
                    {["Content-Type"] = "application/json"}, info)
end
